// The module's classes.
