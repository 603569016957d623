// Shared by the file modules of the layer: error mapping and the sharing records of open files.
#pragma once

#include <string>

#include "platform/types.h"

// The device's error code for an errno value.
DWORD ErrorFromErrno(int error);
// ERROR_PATH_NOT_FOUND when the folder of a missing path is missing too, else ERROR_FILE_NOT_FOUND.
DWORD MissingError(const std::string& linux_path);
// Whether an open with this access and sharing is allowed beside the files this process holds open.
bool SharingAllows(const std::string& linux_path, DWORD access, DWORD share);
// Whether a file this process holds open forbids deleting or renaming it.
bool OpenForbidsDelete(const std::string& linux_path);
void ForgetOpenFile(const void* owner);
// Attributes of a file from its status, as FindFirstFileW and GetFileAttributesW give them.
struct stat;
DWORD AttributesOf(const std::string& name, const struct stat& st);
