#pragma once

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QTranslator>
#include <QVariant>
#include <QWidget>

#include <functional>

// Sets an application property for one scope and puts the old value back.
class ScopedAppProperty
{
public:
    ScopedAppProperty(const char *name, const QVariant &value)
        : m_name(name)
        , m_old(qApp->property(name))
    {
        qApp->setProperty(name, value);
    }
    ~ScopedAppProperty() { qApp->setProperty(m_name, m_old); }
    ScopedAppProperty(const ScopedAppProperty &) = delete;
    ScopedAppProperty &operator=(const ScopedAppProperty &) = delete;

private:
    const char *m_name;
    QVariant m_old;
};

// Installs the recorder's translation file (shared keys merged with the dialogs' keys, as the
// program builds it) for one scope.
class ScopedTranslations
{
public:
    ScopedTranslations()
    {
        m_loaded = m_translator.load(":/TavoZeb_zh_CN.qm");
        QCoreApplication::installTranslator(&m_translator);
    }
    ~ScopedTranslations() { QCoreApplication::removeTranslator(&m_translator); }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

// Runs answer on the next modal dialog other than over that opens (polling, since it opens
// inside exec()); the wait ends with over, so a dialog that never came is not answered later.
inline void whenModalOpens(QWidget *over, std::function<void(QWidget *)> answer)
{
    auto *poll = new QTimer(over);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer, over] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == over || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start();
}

// A picture counts as drawn when it has opaque pixels of more than one colour.
inline bool looksDrawn(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < argb.height(); y += 2) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); x += 2)
            if (qAlpha(line[x]) == 255)
                colours.insert(line[x]);
    }
    return colours.size() > 1;
}

// Object names (or class names) of visible labels, buttons and fields under root that show
// no text; widgets drawing a picture through their own style sheet and those in blankAllowed
// (markers that are empty while all is well, pictures styled by the dialog) are left out.
QStringList emptyTexts(QWidget *root, const QSet<QWidget *> &blankAllowed = {});
// Visible texts under root that still show a translation key ("ID_...").
QStringList keyTexts(QWidget *root);
