// qt_timer [SECONDS]: a bare Qt Widgets program with one 30 ms timer that does
// nothing, the floor that bench/applet_cpu.sh measures the applet against.
// Ends by itself after SECONDS (default: never).

#include <QApplication>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(30);
    if (argc > 1)
        QTimer::singleShot(static_cast<int>(std::atof(argv[1]) * 1000), &app, &QApplication::quit);
    return app.exec();
}
