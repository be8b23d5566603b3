// What the files ask of the system, in one form for POSIX (files_posix.cpp) and one for Windows
// (files_windows.cpp): opening for reading, looking at a name, and the four steps of a save:
// make a new file, write it, sync it, put it in place. What a save refuses, which rights the new
// file takes and what it is called are decided once, above them, in files.cpp.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Opens a file for reading in binary mode; null with the DOS error number when it cannot.
std::FILE* OpenReadStream(const std::string& name, int& dosError);

// The folder part of a path ("." when there is none) and the name after it.
std::string FolderOf(const std::string& path);
std::string LastPartOf(const std::string& path);

// What a save finds at a name. A name that leads nowhere yet (a new file) exists not.
struct SaveTarget {
    std::string Path;              // the file the save writes: the name, or the file its links lead to
    std::string Shown;             // how a message names that file
    bool Exists = false;           // something has the name
    bool Regular = false;          // it is a file on a disk, not a folder, a device or a pipe
    bool Writable = false;         // its rights or attributes let it be written
    bool Readable = false;         // they let it be read
    bool FolderExists = false;     // the folder of Path is there
    bool FolderWritable = false;   // new files can be made in that folder
};
// Follows the name's links and looks at what they lead to; false, with the reason in message,
// when the name cannot be looked at.
bool LookBeforeSave(const std::string& name, SaveTarget& target, std::string& message);
// Something has the name, even a link that leads nowhere or a device.
bool NameTaken(const std::string& name);

// A new file being written, open, under a name of its own beside the file it is to become.
struct NewFile {
    std::string Path;       // its name
    intptr_t Handle = -1;   // the open file: a descriptor, or a Windows handle; -1 once closed
};
// Where the new file's owner, rights and attributes come from.
struct NewFileRights {
    const SaveTarget* Replaced = nullptr;   // the file it replaces: all of them are carried over
    const std::string* Model = nullptr;     // else a file whose permissions it takes, for its owner read and write
};
// Makes the new file in the folder, empty and open for writing, under name (TemporaryNameFor's,
// its XXXXXX made unique): a name no other file has, which no other save can take. Returns 0 or
// the system's error number.
int MakeNewFile(const std::string& folder, const std::string& name, NewFile& file);
// Gives the new file its owner, rights and attributes; returns 0 or the system's error number.
int GiveRights(NewFile& file, const NewFileRights& rights);
// Writes the bytes; returns 0 or the system's error number.
int WriteNewFile(NewFile& file, const std::vector<uint8_t>& bytes);
// Makes what was written durable and closes the file; returns 0 or the system's error number.
int SyncNewFile(NewFile& file);
// Puts the closed new file in the place of target in one step, so that the name shows the old
// file or the new one and never neither. With replace false it never takes a name that is in
// use. Returns 0, or the system's error number (IsNameTakenError for a name in use).
int PutInPlace(NewFile& file, const std::string& target, bool replace);
bool IsNameTakenError(int error);
// Removes a new file that did not get its place (closing it first when it is open).
void DropNewFile(NewFile& file);
// Makes a new name in the folder durable; best effort.
void SyncFolder(const std::string& folder);
// Gives the file the new name (which nothing has); returns 0 or the system's error number.
int RenameFile(const std::string& name, const std::string& newName);

// The system's words for one of its error numbers.
std::string SystemErrorText(int error);
