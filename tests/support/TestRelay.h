#pragma once

// A TCP relay on the loopback between a client and a server, on a thread of its own,
// that can stop relaying while it keeps every connection open: the server as a stalled
// network shows it, which acknowledges every byte and answers nothing. Without a server
// it only accepts, and nothing is ever answered.

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class TestRelay {
public:
    // serverPort 0: a socket that accepts and never answers.
    explicit TestRelay(int serverPort) : FServerPort(serverPort)
    {
        FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(0);
        ::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(FListener, 16);
        socklen_t size = sizeof address;
        ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &size);
        FPort = ntohs(address.sin_port);
        [[maybe_unused]] const int piped = ::pipe2(FWake, O_CLOEXEC | O_NONBLOCK);
        FThread = std::thread([this] { Run(); });
    }

    ~TestRelay()
    {
        FStopping = true;
        Wake();
        FThread.join();
        for (const auto& [from, to] : FPeers)
            ::close(from);
        ::close(FListener);
        ::close(FWake[0]);
        ::close(FWake[1]);
    }

    TestRelay(const TestRelay&) = delete;
    TestRelay& operator=(const TestRelay&) = delete;

    int Port() const { return FPort; }
    // Stops relaying; what is under way stays unanswered.
    void Freeze()
    {
        FFrozen = true;
        Wake();
    }
    void Flow()
    {
        FFrozen = false;
        Wake();
    }

private:
    static sockaddr_in Loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void Wake() { [[maybe_unused]] const auto written = ::write(FWake[1], "x", 1); }

    void Accept()
    {
        const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        if (FServerPort == 0) {
            FPeers[client] = -1;
            return;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = Loopback(FServerPort);
        if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(server);
            ::close(client);
            return;
        }
        FPeers[client] = server;
        FPeers[server] = client;
    }

    // Copies what one side sent to the other; false when either side is gone.
    bool Pass(int from, int to)
    {
        char buffer[65536];
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t written = ::send(to, buffer + sent, std::size_t(got - sent), MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            sent += written;
        }
        return true;
    }

    void Drop(int one)
    {
        const int other = FPeers[one];
        FPeers.erase(one);
        ::close(one);
        if (other >= 0) {
            FPeers.erase(other);
            ::close(other);
        }
    }

    void Run()
    {
        while (!FStopping) {
            std::vector<pollfd> watched{{FWake[0], POLLIN, 0}, {FListener, POLLIN, 0}};
            // While frozen, nothing is read: bytes wait, acknowledged, in the kernel.
            if (!FFrozen)
                for (const auto& [from, to] : FPeers)
                    if (to >= 0)
                        watched.push_back({from, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
                return;
            if (watched[0].revents) {
                char drained[64];
                while (::read(FWake[0], drained, sizeof drained) > 0) {
                }
            }
            if (watched[1].revents)
                Accept();
            for (std::size_t i = 2; i < watched.size(); ++i)
                if (watched[i].revents && FPeers.count(watched[i].fd) && !Pass(watched[i].fd, FPeers[watched[i].fd]))
                    Drop(watched[i].fd);
        }
    }

    const int FServerPort;
    int FListener = -1;
    int FPort = 0;
    int FWake[2] = {-1, -1};
    std::atomic<bool> FFrozen{false};
    std::atomic<bool> FStopping{false};
    // Each connection's descriptor and its peer's (-1 without a server); on the thread.
    std::map<int, int> FPeers;
    std::thread FThread;
};
