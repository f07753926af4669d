// qt_timer [--send BYTES] [SECONDS]: a bare Qt Widgets program with one 30 ms
// timer, the floor that bench/applet_cpu.sh measures the applet against.
// With --send, every tick also writes BYTES to a peer process that sleeps
// until they come and reads them, as the emulator reads the applet's frames:
// what delivering a frame costs a program that does nothing else. Ends by
// itself after SECONDS (default: never).

#include <QApplication>
#include <QTimer>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The peer: reads whatever comes until the other end closes.
[[noreturn]] void ReadUntilClosed(int socket)
{
    std::vector<char> buffer(1 << 20);
    while (read(socket, buffer.data(), buffer.size()) > 0) {
    }
    _exit(0);
}

// Starts the peer before Qt starts any thread; returns the writing end.
int StartPeer()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        std::exit(1);
    if (fork() == 0) {
        close(ends[0]);
        ReadUntilClosed(ends[1]);
    }
    close(ends[1]);
    return ends[0];
}

}  // namespace

int main(int argc, char** argv)
{
    int first = 1;
    size_t sendBytes = 0;
    int peer = -1;
    if (argc > 2 && std::strcmp(argv[1], "--send") == 0) {
        sendBytes = static_cast<size_t>(std::atol(argv[2]));
        first = 3;
        peer = StartPeer();
    }
    QApplication app(argc, argv);
    std::vector<char> frame(sendBytes, '\x5a');
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (peer >= 0)
            (void)send(peer, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    });
    tick.start(30);
    if (argc > first)
        QTimer::singleShot(static_cast<int>(std::atof(argv[first]) * 1000), &app, &QApplication::quit);
    const int status = app.exec();
    if (peer >= 0) {
        close(peer);
        wait(nullptr);
    }
    return status;
}
