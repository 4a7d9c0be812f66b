#pragma once

#include <QWidget>

class QComboBox;

// Opens its searchable combo box's list when the box is clicked.
class qcomboxTest : public QWidget
{
    Q_OBJECT
public:
    explicit qcomboxTest(QWidget *parent = nullptr);

    QComboBox *comboBox() const { return m_combo; }

public slots:
    void sltMouseClickWithSearch(QString text);

private:
    QComboBox *m_combo = nullptr; // a child
};
