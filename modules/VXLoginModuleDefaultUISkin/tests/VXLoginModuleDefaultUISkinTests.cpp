// The module's tests live in the page-group folders beside this file.
