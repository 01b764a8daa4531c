#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTreeWidget;

// Finds carts by title in every rack file, as each rack was last saved, and
// shows a found cart's rack with the cart highlighted. Reads files only: no
// rack, open or not, is touched by a search.
class SearchWindow : public QDialog {
    Q_OBJECT

public:
    explicit SearchWindow(QWidget* parent = nullptr);

    // A new window each time, shown at once.
    static SearchWindow* ShowNew();

    void Event_Open();
    void SearchButton_Action();
    void ResultList_DoubleClick();

    QLineEdit* SearchField;
    QPushButton* SearchButton;
    QTreeWidget* ResultList;

    // The title contains the text, letters compared without regard to case.
    static bool Matches(const QString& title, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SearchRackFile(const QString& path, int rackNumber, const QString& text);
    void AddRow(const QString& rackName, const QString& title, int rackNumber, int cartNumber);
    QWidget* content_;
};
