/*
 * Builds a fixed-height row of four square buttons (edit, upload, locate, delete) with scaled
 * spacing between them. Each button gets its pictures from a style sheet. The constructor
 * registers the library's pictures first, because the style sheet refers to them. It then sets
 * object names so the selectors match, and fills the tooltips through retranslateUi, which can be
 * called again after a language change.
 */
#include "KsFileOptWidget.h"

#include "KsLibraryResources.h"
#include "KsUploadButton.h"
#include "KsWidgetHelpers.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Expands one selector into four border-image rules for the normal, hover, pressed and disabled
// states; for picture "del" the pressed state reads ":/images/file_av_login/del_press.png".
QString pictureRule(const QString &selector, const QString &picture)
{
    const QString base = QStringLiteral(":/images/file_av_login/") + picture;
    return QStringLiteral("%1{border-image:url(%2.png);}"
                          "%1:hover{border-image:url(%2_hover.png);}"
                          "%1:pressed{border-image:url(%2_press.png);}"
                          "%1:disabled{border-image:url(%2_disable.png);}")
        .arg(selector, base);
}

} // namespace

KsFileOptWidget::KsFileOptWidget(int buttonSize, QWidget *parent)
    : QWidget(parent)
{
    KsLibraryResources::init();
    const double s = KsWidgetHelpers::appScaleFactor();
    pbEdit = new QPushButton(this);
    pbUpload = new KsUploadButton(this);
    pbLocate = new QPushButton(this);
    pbDelete = new QPushButton(this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(KsWidgetHelpers::scaled(12, s));
    setFixedHeight(buttonSize);
    // The upload button is cast so all four pointers share one element type in the initializer
    // list, and each gets the same square size.
    for (QPushButton *button : { pbEdit, static_cast<QPushButton *>(pbUpload), pbLocate, pbDelete }) {
        button->setFixedSize(buttonSize, buttonSize);
        layout->addWidget(button);
    }

    // These object names must match the #ids in the style sheet below, or no picture rule applies
    // to the buttons.
    pbEdit->setObjectName(QStringLiteral("pbEdit"));
    pbUpload->setObjectName(QStringLiteral("pbUpload"));
    pbLocate->setObjectName(QStringLiteral("pbLocate"));
    pbDelete->setObjectName(QStringLiteral("pbDelete"));
    setStyleSheet(pictureRule(QStringLiteral("QPushButton#pbEdit"), QStringLiteral("av_edit"))
        + pictureRule(QStringLiteral("KsUploadButton#pbUpload"), QStringLiteral("clound"))
        + pictureRule(QStringLiteral("QPushButton#pbLocate"), QStringLiteral("locate"))
        + pictureRule(QStringLiteral("QPushButton#pbDelete"), QStringLiteral("del"))
        + QStringLiteral("QToolTip{background-color:#434343;color:#fcfcfc;}"));
    retranslateUi();
}

void KsFileOptWidget::retranslateUi()
{
    pbEdit->setToolTip(QObject::tr("ID_TIP_EDIT"));
    pbUpload->setToolTip(QObject::tr("ID_UPLOAD"));
    pbLocate->setToolTip(QObject::tr("ID_LOCATE"));
    pbDelete->setToolTip(QObject::tr("ID_DEL"));
}
