#pragma once

#include "KsTipDialog.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

// Answers the next tip dialog that runs modally with the given button code, and keeps its
// text; a dialog that never comes leaves `seen` false.
class TipAnswerer
{
public:
    explicit TipAnswerer(int code)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, code] {
            auto *tip = qobject_cast<KsTipDialog *>(QApplication::activeModalWidget());
            if (!tip)
                return;
            m_timer.stop();
            seen = true;
            for (QLabel *label : tip->findChildren<QLabel *>()) {
                if (!label->text().isEmpty())
                    texts << label->text();
            }
            tip->done(code);
        });
        m_timer.start(5);
    }

    bool seen = false;
    QStringList texts;

private:
    QTimer m_timer;
};

// Sets an application property for one scope and puts the old value back.
class ScopedScale
{
public:
    explicit ScopedScale(double scale)
        : m_old(qApp->property("scalefactor"))
    {
        qApp->setProperty("scalefactor", scale);
    }
    ~ScopedScale() { qApp->setProperty("scalefactor", m_old); }

private:
    QVariant m_old;
};

// Parameterised cases are named by their position, so test names stay the same run to run.
struct CaseName
{
    template <class T> std::string operator()(const ::testing::TestParamInfo<T> &info) const
    {
        return "case" + std::to_string(info.index);
    }
};
