#pragma once

#include <QFont>
#include <QMainWindow>
#include <QPointer>

class CartClass;
class QColor;
class QPainter;
class QRect;
class QTableWidget;
class QTableWidgetItem;
class RackWindow;

// Every cart of one rack as a row of its settings. Filled once when opened,
// not a live view; each finished edit goes straight into the live cart, and
// the rack file takes it at the rack's next save.
class RackSpreadsheetWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int columnCount = 21;
    enum Column {
        NumColumn,
        NameColumn,
        HotkeyColumn,
        FadeRateColumn,
        InColumn,
        OutColumn,
        FadeoutColumn,
        ColorColumn,
        LoopColumn,
        DisableColumn,
        RestartColumn,
        AbortColumn,
        RateColumn,
        PitchColumn,
        RepeatColumn,
        LeftColumn,
        RightColumn,
        ChanColumn,
        NoteColumn,
        LogColumn,
        FileColumn
    };

    explicit RackSpreadsheetWindow(QWidget* parent = nullptr);

    // Makes rack windows' "Rack Spreadsheet" open a new spreadsheet.
    static void install();

    void Event_Open();
    void Init(RackWindow* rack);

    // The list's events.
    bool CartTable_CellClick(int row, int column, int x, int y);
    void CartTable_DoubleClick();
    void CartTable_CellLostFocus(int row, int column);
    void CartTable_CellAction(int row, int column);
    bool CartTable_CellBackgroundPaint(QPainter& g, const QRect& area, int row, int column);
    bool CartTable_CellTextPaint(int column) const;

    QPointer<RackWindow> wind;
    int lastRow = 0;
    int lastColumn = 0;

    QTableWidget* CartTable;

    // The cell texts of a cart's settings, as its row shows them.
    static QString CellText(const CartClass& cart, int column);
    static bool CellChecked(const CartClass& cart, int column);
    // Writes a finished edit of a text cell into the cart.
    static void WriteText(CartClass& cart, int column, const QString& text);
    static void WriteCheck(CartClass& cart, int column, bool checked);
    static QString ColorText(const QColor& color);
    static QColor ColorOfText(const QString& text);

private:
    void FillRow(int row, CartClass* cart);
    void ItemChanged(QTableWidgetItem* item);
    // The cart shown in `row`; none for a row past the rack's carts.
    CartClass* CartOfRow(int row) const;
    void PickColor();
    void PickFile();
    // The list's font, made smaller where a cell of `columnWidth` would cut `text`.
    QFont FontFitting(const QString& text, int columnWidth) const;
    QFont repeatFont_;
    bool filling_ = false;
};
