/*
 * Builds the editor's dialog shell. A shadowed inner widget holds a top bar (title with close
 * button, or title alone), a centre widget whose layout callers fill, and an OK/Cancel row. All
 * sizes follow the application scale factor. OK saves settings and accepts, in an order chosen by
 * the top kind. frameStyleSheet gives the shared scaled style.
 */
#include "KsZebEditDialogFrame.h"

#include "KsWidgetHelpers.h"
#include "KsZebEditTranslations.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

KsZebEditDialogFrame::KsZebEditDialogFrame(QWidget *parent, Top top)
    : KsMovableDlg(parent)
    , m_scale(KsWidgetHelpers::appScaleFactor())
    , m_top(top)
{
    KsWidgetHelpers::initResources();
    initEditorTranslations();
    // The 360x278 content is scaled, plus 20 for the 10-pixel shadow margin on each side. Scale
    // 1.5 gives 560x437.
    setFixedSize(std::max(1, int(360 * m_scale + 20)), std::max(1, int(278 * m_scale + 20)));
    // The title bar's rectangle: in dialog pixels whatever the scale, the export dialog's scaled.
    setDragRect(top == Top::TitleOnly ? QRect(10, 10, scaled(360), scaled(40)) : QRect(10, 10, 360, 40));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(scaled(10), scaled(10), scaled(10), scaled(10));
    grid->setSpacing(0);
    auto *inner = new QWidget(this);
    grid->addWidget(inner);
    KsWidgetHelpers::addBlackShadow(inner, scaled(10));

    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_center = new QWidget(inner);
    m_center->setObjectName(QStringLiteral("wdCenter"));
    m_center->setStyleSheet(QStringLiteral("QWidget#wdCenter{background-color:#222222;}"));
    m_centerLayout = new QVBoxLayout(m_center);
    m_centerLayout->setContentsMargins(scaled(48), scaled(32), scaled(72), scaled(98));
    m_centerLayout->setSpacing(0);
    // The stretch factors split the height: 39:279:48 with a title only, 39:191:48 with the full
    // top bar.
    if (top == Top::TitleOnly) {
        column->addWidget(buildTitleOnly(inner), 39);
        column->addWidget(m_center, 279);
    } else {
        column->addWidget(buildTop(inner), 39);
        column->addWidget(m_center, 191);
    }
    column->addWidget(buildButtons(inner), 48);
}

KsZebEditDialogFrame::~KsZebEditDialogFrame() = default;

// Truncates and never returns less than 1, so no size collapses to zero. For example, 1 at scale
// 0.5 gives 1.
int KsZebEditDialogFrame::scaled(double n) const
{
    return std::max(1, int(n * m_scale));
}

QWidget *KsZebEditDialogFrame::buildTop(QWidget *inner)
{
    auto *top = new QWidget(inner);
    top->setObjectName(QStringLiteral("wdTop"));
    // %1 fills both top corner radii.
    top->setStyleSheet(QStringLiteral("QWidget#wdTop{background-color:#292929;border-bottom:1px solid #000000;"
                                      "border-top-left-radius:%1px;border-top-right-radius:%1px;}")
                           .arg(scaled(12)));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(scaled(16), 0, scaled(16), 0);
    row->setSpacing(0);
    m_title = new QLabel(top);
    m_title->setObjectName(QStringLiteral("m_lbTitle"));
    m_title->setFixedHeight(scaled(40));
    m_title->setStyleSheet(QStringLiteral("QLabel#m_lbTitle{color:#ffffff;}"));
    m_close = new QPushButton(top);
    m_close->setObjectName(QStringLiteral("m_pbClose"));
    m_close->setFixedSize(scaled(16), scaled(16));
    row->addWidget(m_title, 1);
    row->addWidget(m_close);
    // The close button rejects, like Cancel.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    return top;
}

// The title label serves as the whole top bar. Its style sheet's left padding does the job of the
// row margins in buildTop.
QWidget *KsZebEditDialogFrame::buildTitleOnly(QWidget *inner)
{
    m_title = new QLabel(inner);
    m_title->setObjectName(QStringLiteral("m_lbTitle"));
    m_title->setFixedHeight(scaled(40));
    m_title->setStyleSheet(QStringLiteral("QWidget#m_lbTitle{background-color:#292929;border-bottom:1px solid #000000;"
                                          "border-top-left-radius:%1px;border-top-right-radius:%1px;"
                                          "padding-left:%2px;}")
                               .arg(scaled(12))
                               .arg(scaled(16)));
    return m_title;
}

QWidget *KsZebEditDialogFrame::buildButtons(QWidget *inner)
{
    auto *bottom = new QWidget(inner);
    bottom->setObjectName(QStringLiteral("wdButton"));
    bottom->setStyleSheet(QStringLiteral("QWidget#wdButton{background-color:#222222;border-top:1px solid #000000;"
                                         "border-bottom-left-radius:%1px;border-bottom-right-radius:%1px;}")
                              .arg(scaled(12)));
    auto *row = new QHBoxLayout(bottom);
    // No left margin: the stretch added below pushes both buttons to the right edge.
    row->setContentsMargins(0, scaled(10), scaled(24), scaled(10));
    row->setSpacing(0);
    m_ok = new QPushButton(bottom);
    m_ok->setObjectName(QStringLiteral("m_pbOk"));
    m_ok->setFixedSize(scaled(80), scaled(28));
    m_cancel = new QPushButton(bottom);
    m_cancel->setObjectName(QStringLiteral("m_pbCancel"));
    m_cancel->setFixedSize(scaled(80), scaled(28));
    row->addStretch();
    row->addWidget(m_ok);
    row->addSpacing(scaled(16));
    row->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &KsZebEditDialogFrame::onOk);
    return bottom;
}

void KsZebEditDialogFrame::onOk()
{
    // The export dialog's caller reads the store as soon as exec returns: it is saved first.
    if (m_top == Top::TitleOnly) {
        saveSettings();
        accept();
        return;
    }
    accept();
    saveSettings();
}

// The list gives, in order, the scaled font size, button border width, corner radius and the
// caller's extra label rules. The extra rules go between the label and widget rules. At scale 2
// that is font 24, border 2, radius 8.
QString KsZebEditDialogFrame::frameStyleSheet(const QString &extraLabelRules) const
{
    const QString tmpl = QStringLiteral(
        "QLabel{font-size:%1px;}%4QWidget{color:#eeeeee;border:0px solid red;}"
        "QPushButton{font-size:%1px;background: #2D2D2D;border: %2px solid #979797;border-radius:%3px;}"
        "QPushButton:pressed{background: #515151;}QPushButton:hover{background: #515151;}"
        "QPushButton#m_pbClose{border-image:url(:/images/file_av_login/window_close.png);"
        "background-color:transparent;}"
        "QPushButton#m_pbClose:hover{border-image:url(:/images/file_av_login/window_close_hover.png);}"
        "QPushButton#m_pbClose:pressed {border-image:url(:/images/file_av_login/window_close_press.png);}");
    return KsWidgetHelpers::fillTemplate(
        tmpl, { QString::number(scaled(12)), QString::number(scaled(1)), QString::number(scaled(4)), extraLabelRules });
}
