#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The title page of the materials panel: the project's one title text with its colour, size,
// family and corner. Every change on the visible page goes to the project at once.
class KsTitleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KsTitleWidget(QWidget *parent = nullptr);

    QString colorName() const { return m_colorName; }
    QColor color() const { return m_color; }
    int currentCorner() const { return m_corner; }
    QTextEdit *textEdit() const { return m_text; }
    QComboBox *fontSizeBox() const { return m_size; }
    QComboBox *fontTypeBox() const { return m_family; }
    QLabel *counter() const { return m_count; }

    // The top-left point by which a title rectangle names its corner (1 to 4).
    static QPoint cornerPoint(int corner);

public slots:
    void reset();
    void onTitleRestore(QString text, QString color, QRect rtTxt, int fontSize, QString fontName);
    void on_m_teText_textChanged();
    void on_m_pbFFFFFF_clicked();
    void on_m_pbFFBE00_clicked();
    void on_m_pbFF0000_clicked();
    void on_m_pb80D332_clicked();
    void on_m_pb00B2F6_clicked();
    void on_m_pbTL_clicked();
    void on_m_pbTR_clicked();
    void on_m_pbBL_clicked();
    void on_m_pbBR_clicked();
    void on_m_cbFontSize_currentTextChanged(QString text);
    void on_m_cbFontType_currentTextChanged(QString text);

private:
    void initUi();
    QWidget *makeTextBlock(QWidget *parent);
    QWidget *makeToolRow(QWidget *parent);
    QLayout *makeCornerBlock(QWidget *parent);
    void fillFamilies();
    void connectTitleRestore();
    void triggerAction(int corner);
    void selectColor(int index);
    void showColorButtons(int selected);
    void applyTextStyle();
    void selectPosition(int corner);
    void cornerClicked(int corner, const char *usageName);

    QString m_colorName;
    QColor m_color;
    bool m_restoring = false;
    int m_corner = 0;
    QTextEdit *m_text = nullptr;
    QLabel *m_count = nullptr;
    QList<QPushButton *> m_colors;
    QComboBox *m_size = nullptr;
    QComboBox *m_family = nullptr;
    QList<QPushButton *> m_corners;
};
