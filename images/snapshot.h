// Writing what OpenGL shows into a PNG file.
#pragma once

#include <string>

// The current context's viewport of width × height pixels (both above 0), read from the
// default read buffer, as an 8-bit RGB PNG file of that name in the working directory, top
// row first, with the text chunks Title (the file's name), Author and Description. The file
// appears whole or not at all. False, with the reason in why, when it could not be written.
bool writeViewportPng(const char *fileName, int width, int height, std::string &why);
