#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;
class ScheduleGrid;
struct PrintedTable;

inline const QString kNoPrinterMessage =
    QStringLiteral("找不到打印机，无法打印！可以用“导出为 PDF…”把值班表保存为 PDF 文件。");
inline const QString kPrintFailedMessage = QStringLiteral("打印失败！打印机“%1”无法使用。");
inline const QString kPdfFolderNotWritableMessage = QStringLiteral("导出 PDF 失败！不能在文件夹“%1”中写入文件。");
inline const QString kPdfDiskFullMessage = QStringLiteral("导出 PDF 失败！磁盘空间不足，文件“%1”没有写成。");
inline const QString kPdfWriteFailedMessage = QStringLiteral("导出 PDF 失败！文件“%1”没有写成。");
inline const QString kPrintFailedCaption = QStringLiteral("失败");

// The schedule on paper: printing, its preview and a PDF file, offered in
// a context menu of the controls given (a right click, the menu key or
// Shift+F10 opens it) and, for printing, by Ctrl+P anywhere in the window.
// Each takes the grid's texts as they are when it starts.
class SchedulePrinting : public QObject {
    Q_OBJECT

public:
    SchedulePrinting(QWidget* window, const ScheduleGrid& grid);

    void offerMenuOn(QWidget* control);

    QMenu* menu() const { return menu_; }

    // The same ways out for another table (the duty counts), over the
    // window given: printing, and a PDF proposed under the name given.
    void printTable(const PrintedTable& table, QWidget* over);
    void exportTablePdf(const PrintedTable& table, const QString& proposedName, QWidget* over);

public slots:
    void print();
    void preview();
    void exportPdf();

private:
    void openMenu(QWidget* control, QPoint at);

    QWidget* window_;
    const ScheduleGrid& grid_;
    QMenu* menu_;
    // One at a time: the progress window lets events through.
    bool busy_ = false;
};
