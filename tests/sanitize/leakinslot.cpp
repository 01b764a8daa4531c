// Leaks one block in a timer's slot, as a slot of the program could. Run
// under the leak checker with the project's suppressions, the leak must be
// reported: the suppressions may hide only the libraries' own leaks, never
// one made in code that Qt's event loop calls.
#include <QCoreApplication>
#include <QTimer>
#include <cstring>

namespace {

volatile char* lastBlock = nullptr;

__attribute__((noinline)) void leakInSlot()
{
    char* block = new char[256];
    std::memset(block, 'x', 256);
    lastBlock = block;
    lastBlock = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTimer::singleShot(0, &application, [] {
        leakInSlot();
        QCoreApplication::quit();
    });
    return application.exec();
}
