#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

// The first-run guide over the main window: five pictures stepped through by clicks on the
// picture; the last click or the close button ends it for good (the settings file remembers).
class KsZebEditGuideWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KsZebEditGuideWidget(QWidget *parent = nullptr);

    // Starts again at step 1, sized for an area of width x height.
    void resetGuide(double width, double height);
    int step() const { return m_step; }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void slotPushBtnClicked();

private:
    int scaled(int n) const;
    void buildChildren();
    void showPicture(const QString &name);
    void endGuide();

    double m_scale = 1.0;
    double m_screenWidth = 0;
    double m_screenHeight = 0;
    const QString m_imageStyle = QStringLiteral(
        "QWidget#EDITGUIDE{background-color: transparent;image: url(:/img/images/main_widget/%1.png);}");
    const QString m_buttonStyle = QStringLiteral(
        "QPushButton#%1{background-color: transparent;border:none;border-image: url(:/img/images/main_widget/%2.png);}");
    int m_step = 1;
    QWidget *m_back = nullptr;
    QWidget *m_picture = nullptr;
    QPushButton *m_close = nullptr;
};
