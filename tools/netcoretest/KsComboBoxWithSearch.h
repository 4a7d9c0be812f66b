#pragma once

#include <QComboBox>

// A searchable combo box that reports a click with its current text.
class KsComboBoxWithSearch : public QComboBox
{
    Q_OBJECT
public:
    explicit KsComboBoxWithSearch(QWidget *parent = nullptr);

signals:
    void sigMouseClick(QString text);
};
