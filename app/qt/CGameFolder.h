#pragma once

#include <QString>

// The folder the game keeps its files in, whatever folder it was started from (a desktop's
// menu starts it in the home folder): $XDG_DATA_HOME/zanbit, or ~/.local/share/zanbit. The
// game reads and writes "Zanbit.ini", "ZanbitEx.ini", "Enemy.dat" and its help page in its
// current folder, so it makes this folder the current one before the frame is built.
class CGameFolder {
public:
    // The folder's path as the environment gives it (nothing is created).
    static QString Path();

    // Creates the folder when it is missing, writes a fresh "Enemy.dat" and help page into it
    // where there are none (a player's own files are never written over; "Zanbit.ini" is left
    // to the game, which starts from its defaults without one) and makes it the current
    // folder. A file that cannot be written (a full disk) is named in one line on standard
    // error; the game's own "Enemy.dat" is then read from memory (host::HoldFileInMemory), so
    // the game still starts. False, with the reason on standard error, when the folder cannot
    // be made or entered: the game then stays in the folder it was started in, and reads
    // the "Enemy.dat" it carries where there is none.
    static bool Enter();
};
