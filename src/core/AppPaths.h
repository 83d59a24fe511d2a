#pragma once

#include <QString>

// The two places the program keeps files: the read-only install folder with
// what ships (templates, help, code lists), and the per-user data folder that
// receives everything the program writes.
namespace AppPaths {

// ~/.local/share/Kestrova (XDG_DATA_HOME respected); created on demand.
QString dataFolder();

// The lock a running program holds for its whole run, so that a second copy
// and the writing commands of the tool know it is there.
QString programLockFile();
// Whether a program holds that lock now. A lock whose process has ended is
// stale and does not count, whatever its age.
bool programRunning();

// share/kestrova of the installation (found from the program's own folder,
// so a moved prefix still works), or the source tree's share/ for a program
// that runs inside the build folder it was built in.
QString installFolder();

// The program's own icon as drawn (an SVG), for a desktop whose icon theme
// does not know the installed one.
QString programIconFile();

// A shipped file, copied into the data folder on first use. Answers the path
// in the data folder, or an empty text when the file ships nowhere.
QString dataFile(const QString& name);

// The notes file: the "Notes DB File" setting, else "QN Contact Notes.isd"
// in the data folder.
QString notesFile();
// The "Notes DB File" setting as it stands; empty for the default file.
QString notesFileSetting();
// The folder of the notes file, where the contacts caches live beside it.
QString notesFolder();
// The folder of a file path, with its final "/" ("" for a bare name): the
// notes folder, where the contacts caches live beside the notes file.
QString folderOf(const QString& filePath);

} // namespace AppPaths
