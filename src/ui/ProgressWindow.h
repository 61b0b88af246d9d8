#pragma once

#include <QDialog>

class QLabel;

// "复制文件": shows how far a transfer has got. Opened window-modal with open() so the
// sockets keep being served by the main loop; the user may close it at any time.
class ProgressWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    void setProgressText(const QString &text);
    QString progressText() const;

private:
    QLabel *m_progress; // 标签2
};
