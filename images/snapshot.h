// Writing what OpenGL shows into a PNG file.
#pragma once

#include <string>

// What became of a snapshot's file.
enum class PngWritten {
    whole,      // it is there, whole
    nameTaken,  // something of that name was there already, and is left as it was
    failed,     // it could not be written
};

// The current context's viewport of width × height pixels (both above 0), read from the
// default read buffer, as an 8-bit RGB PNG file of that name in the working directory, top
// row first, with the text chunks Title (the file's name), Author and Description. The file
// appears whole or not at all, and never in place of another. Unless whole, why says why.
PngWritten writeViewportPng(const char *fileName, int width, int height, std::string &why);
