#pragma once

// The pseudo-terminal the simulator serves on: the console opens the slave side as if
// it were a serial port, the simulator reads and writes the master side.

#include <string>

// Raw mode: bytes pass unchanged in both directions, with no echo and no line editing.
// Throws std::system_error.
void SetRawMode(int fd);

// The slave's path of a pty master, "/dev/pts/N". Throws std::system_error.
std::string SlavePath(int masterFd);

// Throws away what the master wrote and nobody has read, as a serial port loses what
// arrives while it is closed. Best effort: it needs to open the slave for a moment.
void DiscardUnreadInput(int masterFd);

class TPseudoTerminal {
public:
    // A new pty whose slave is already in raw mode, so that nothing written before the
    // console opens it is echoed back. Throws std::system_error.
    TPseudoTerminal();
    ~TPseudoTerminal();
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    int MasterFd() const { return FMasterFd; }
    const std::string& Path() const { return FPath; }

private:
    int FMasterFd = -1;
    std::string FPath;
};
