#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Writes a long table's rows a part at a time, one part per pass of the
// event loop: writing a list's tens of thousands of cells at once held the
// loop for a quarter of a second. `pass` writes the rows `allow` permits.
class RowPasses : public QObject {
    Q_OBJECT

public:
    static constexpr int rowsPerPass = 500;

    RowPasses(std::function<void()> pass, QObject* parent);

    // How many rows from the first, of `count`, may be written now: those
    // written before and one part more. A next pass comes while that is not
    // all of them.
    int allow(int count);
    // The rows written so far.
    int written() const { return written_; }
    // The table's rows are empty again.
    void restart() { written_ = 0; }
    // Runs the passes still to come now.
    void finish();

private:
    std::function<void()> pass_;
    QTimer timer_;
    int written_ = 0;
};
