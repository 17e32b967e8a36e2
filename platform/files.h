// Files written whole before anyone sees them: a new file beside the one to write, then put
// in its place in one step, so that a write that fails part-way leaves nothing behind; and
// never over something that is there already.
#pragma once

#include <cstdio>
#include <string>

// A new, empty file in the folder of path, open for writing in binary, made by this call alone
// (never an existing file, nor one a link points to), with the permissions a new file of the
// user's gets. Its name goes into name. Null when none can be made; why then says why.
std::FILE *createFileBeside(const std::string &path, std::string &name, std::string &why);

// Whether something (a file, a folder, a link, even one to nothing) has the name path.
bool nameTaken(const std::string &path);

// Puts the file from at to, where nothing of that name is. False when it cannot: why then
// says why, taken is set when something of that name is there (it is left as it is), and
// from is left where it was.
bool placeFile(const std::string &from, const std::string &to, bool &taken, std::string &why);
