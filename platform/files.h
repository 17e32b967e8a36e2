// Files written whole before anyone sees them: a new file beside the one to write, then moved
// in its place in one step, so that a write that fails part-way leaves nothing behind and an
// earlier file of that name stays whole until the new one is.
#pragma once

#include <cstdio>
#include <string>

// A new, empty file in the folder of path, open for writing in binary, made by this call alone
// (never an existing file, nor one a link points to), with the permissions a new file of the
// user's gets. Its name goes into name. Null when none can be made; why then says why.
std::FILE *createFileBeside(const std::string &path, std::string &name, std::string &why);

// Puts the file from in place of to, replacing a file of that name. False when it cannot;
// why then says why, and from is left where it was.
bool replaceFile(const std::string &from, const std::string &to, std::string &why);
