#pragma once

#include <QWidget>

// Asks whether the running download of the main application should be stopped.
class KsStopDownloadWidget : public QWidget
{
    Q_OBJECT
public:
    KsStopDownloadWidget(const QString &okStyle, const QString &cancelStyle, double scale, QWidget *parent = nullptr);

signals:
    void stopDownload();
    void stopCancel();

public slots:
    void slotClickedclose(bool flag = false);
    void slotClickedCancel(bool flag = false);
    void slotClickedOK(bool flag = false);

private:
    int px(double designPixels) const { return int(designPixels * m_scale); }

    double m_scale;
};
