// Module placeholder; replaced by the module's first source file.
