#pragma once

// Child processes for tests that also run threads: spawned, not forked, since
// ThreadSanitizer does not follow a multi-threaded process's fork (QProcess forks).

#include <QString>
#include <QStringList>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// The child's process id, or -1. Its standard input and output are copies of the
// descriptors given; without one (-1) it reads the test's input and what it prints goes
// nowhere. What it complains of goes to the test's output.
inline pid_t SpawnWith(const QString& program, const QStringList& arguments, int input, int output)
{
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&files, input, 0);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&files, output, 1);
    else
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int failed = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return failed ? -1 : child;
}

inline pid_t Spawn(const QString& program, const QStringList& arguments)
{
    return SpawnWith(program, arguments, -1, -1);
}

// The child's exit status; -1 when it did not end normally within timeoutMs (it is then
// killed).
inline int WaitFor(pid_t child, int timeoutMs)
{
    if (child <= 0)
        return -1;
    for (int waited = 0;; waited += 10) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ended < 0)
            return -1;
        if (waited >= timeoutMs) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        QThread::msleep(10);
    }
}
