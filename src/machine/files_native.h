// The one file operation whose form differs between POSIX and Windows inside the file layer.
#pragma once
#include <cstdio>
#include <string>

// Opens a file for reading in binary mode; null with the DOS error number when it cannot.
std::FILE* OpenReadStream(const std::string& name, int& dosError);
