#pragma once
// Files of the SDK kits below the sandbox's documents folder.

#include <string>
#include <string_view>

// The full path of `path` under the documents directory ("" when no sandbox
// root is set). A path that would climb out of the folder ("..") gives "".
std::string vxsdk_getAtDocumentPath(std::string_view path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool vxsdk_mkdirAtPath(std::string_view path);
// Removes the file (or the folder with its contents); true when nothing is
// left at the path afterwards.
bool vxsdk_delFileAtPath(std::string_view path);
