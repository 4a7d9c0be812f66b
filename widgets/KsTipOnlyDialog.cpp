/*
 * Builds a fixed-size notice dialog. A shadowed host sits inside scaled grid margins and holds a
 * styled rounded panel with a title, a word-wrapped tip and a right-aligned confirmation button
 * that accepts the dialog. setInfo only replaces the two texts, so the dialog's size never follows
 * the text.
 */
#include "KsTipOnlyDialog.h"

#include "KsWidgetHelpers.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using KsWidgetHelpers::scaled;

// %1 is the title and button font size, %2 the tip font size and %3 the panel corner radius; the
// constructor fills them with 18, 16 and 8 design pixels.
static const char *kTipDialogStyle
    = "QWidget#wdBack{background-color:#292929;border-radius: %3px;}QLabel{background-color:#transparent;border:none;"
      "}QLabel#lbTitle{font-size:%1px;color:#eeeeee;}QLabel#lbTip{font-size:%2px;color:#eeeeee;}QPushButton{"
      "background-color:transparent;font-size:%1px;color:#72DDF2;border:none;}QPushButton:pressed{color:#72DDF2}"
      "QPushButton:hover{color:#72DDF2}";

KsTipOnlyDialog::KsTipOnlyDialog(QWidget *parent)
    : KsMovableDlg(parent)
{
    const double s = KsWidgetHelpers::appScaleFactor();
    setFixedSize(scaled(408, s) + 20, scaled(200, s) + 20);
    setWindowFlags(windowFlags() | Qt::Tool);
    setObjectName("this");

    auto *grid = new QGridLayout(this);
    const int margin = scaled(10, s);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(0);
    // The shadow effect sits on the host, and the rounded panel is a child that fills it with no
    // margins.
    auto *shadowHost = new QWidget(this);
    KsWidgetHelpers::addBlackShadow(shadowHost, scaled(10, s));
    grid->addWidget(shadowHost);

    auto *hostLayout = new QVBoxLayout(shadowHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    auto *back = new QWidget(shadowHost);
    back->setObjectName("wdBack");
    // A plain QWidget paints its style-sheet background only with this attribute.
    back->setAttribute(Qt::WA_StyledBackground);
    hostLayout->addWidget(back);

    auto *column = new QVBoxLayout(back);
    const int inner = scaled(25, s);
    column->setContentsMargins(inner, inner, inner, inner);
    column->setSpacing(scaled(16, s));

    lbTitle = new QLabel(back);
    lbTitle->setObjectName("lbTitle");
    lbTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbTip = new QLabel(back);
    lbTip->setObjectName("lbTip");
    lbTip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbTip->setWordWrap(true);
    // The button text is looked up in the QObject translation context.
    pbOK = new QPushButton(QObject::tr("ID_OK"), back);
    pbOK->setObjectName("pbOK");
    pbOK->setFixedHeight(scaled(26, s));
    connect(pbOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    row->addWidget(pbOK);

    column->addWidget(lbTitle);
    // Stretch 1 gives the tip all the spare height, keeping the title at the top and the button at
    // the bottom.
    column->addWidget(lbTip, 1);
    column->addLayout(row);

    setStyleSheet(QString(kTipDialogStyle).arg(scaled(18, s)).arg(scaled(16, s)).arg(scaled(8, s)));
}

void KsTipOnlyDialog::setInfo(const QString &title, const QString &tip)
{
    // Logs both texts each time they are set.
    qDebug() << "KsTipOnlyDialog::setInfo" << title << tip;
    lbTitle->setText(title);
    lbTip->setText(tip);
}
