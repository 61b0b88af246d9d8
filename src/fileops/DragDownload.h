#pragma once

#include <QObject>

class CopyCut;
class MainWindow;
class Paste;

// Phone rows dragged onto the PC page download into the PC folder shown, as a copy on
// the phone page and a paste on the PC page would.
class DragDownload final : public QObject
{
    Q_OBJECT

public:
    DragDownload(MainWindow &window, CopyCut &copyCut, Paste &paste, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindow &m_window;
    CopyCut &m_copyCut;
    Paste &m_paste;
};
