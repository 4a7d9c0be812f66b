/*
 * Progress dialog. A shadowed dark panel holds the title over a row made of bar, percentage label
 * and cancel button. Callers set the title and range, then feed updateProgress, which clamps the
 * value to the bar's maximum and writes the percentage. Each showing resets the bar to zero.
 * Cancel accepts the dialog before emitting cancelClicked, and key presses are swallowed.
 */
#include "KsProgressDlg.h"

#include "KsWidgetHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using KsWidgetHelpers::scaled;

// The constructor fills %1 to %5 in order from scaled sizes; %3, %4 and %5 each appear twice.
static const char *kProgressDialogStyle
    = "QWidget#wdBack{background-color:#292929;border-radius: %1px;}QLabel{color:#eeeeee;font-size: %2px;border:none;"
      "}QProgressBar{margin:%3px 0 %3px 0 ;border-radius: %4px;background-color: #666666;color:#eeeeee;font-size: "
      "%5px;border:none;}QProgressBar::chunk{background-color: #72DDF2;border-radius: %4px;}QPushButton{"
      "background-color:transparent;border:none;font-size: %5px;color: #72DDF2;}";

KsProgressDlg::KsProgressDlg(QWidget *parent)
    : KsMovableDlg(parent)
{
    const double s = KsWidgetHelpers::appScaleFactor();
    setFixedSize(scaled(456, s) + 20, scaled(110, s) + 20);

    auto *grid = new QGridLayout(this);
    const int margin = scaled(10, s);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(0);
    // The shadow is drawn around this host, which the grid insets by the margin.
    auto *shadowHost = new QWidget(this);
    KsWidgetHelpers::addBlackShadow(shadowHost, scaled(10, s));
    grid->addWidget(shadowHost);

    auto *hostLayout = new QVBoxLayout(shadowHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    auto *back = new QWidget(shadowHost);
    back->setObjectName("wdBack");
    // Without this attribute a plain QWidget would not paint the style sheet's background and
    // radius.
    back->setAttribute(Qt::WA_StyledBackground);
    hostLayout->addWidget(back);

    m_lbTitle = new QLabel(back);
    m_lbTitle->setObjectName("m_lbTitle");
    m_lbTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_barProgress = new QProgressBar(back);
    m_barProgress->setObjectName("m_barProgress");
    m_barProgress->setRange(0, 100);
    m_barProgress->setValue(0);
    m_barProgress->setFixedHeight(scaled(20, s));
    // The percentage goes to m_lbProgress instead of the bar's own text.
    m_barProgress->setTextVisible(false);

    m_lbProgress = new QLabel(back);
    m_lbProgress->setObjectName("m_lbProgress");
    m_lbProgress->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lbProgress->setFixedWidth(scaled(70, s));

    m_pbCancel = new QPushButton(QObject::tr("ID_CANCEL"), back);
    m_pbCancel->setObjectName("m_pbCancel");
    m_pbCancel->setFixedSize(scaled(28, s), scaled(20, s));
    connect(m_pbCancel, &QPushButton::clicked, this, &KsProgressDlg::onCancelClicked);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(scaled(10, s));
    // Stretch 1 lets the bar take whatever width the label and button leave.
    row->addWidget(m_barProgress, 1);
    row->addWidget(m_lbProgress);
    row->addWidget(m_pbCancel);

    auto *column = new QVBoxLayout(back);
    const int inner = scaled(20, s);
    column->setContentsMargins(inner, inner, inner, inner);
    column->setSpacing(scaled(16, s));
    // The stretch pushes the title and the row to the bottom of the panel.
    column->addStretch();
    column->addWidget(m_lbTitle);
    column->addLayout(row);

    setStyleSheet(QString(kProgressDialogStyle)
                      .arg(scaled(8, s))
                      .arg(scaled(16, s))
                      .arg(scaled(7, s))
                      .arg(scaled(3, s))
                      .arg(scaled(14, s)));
}

void KsProgressDlg::setTitle(const QString &title)
{
    m_lbTitle->setText(title);
}

void KsProgressDlg::setRange(int min, int max)
{
    m_barProgress->setRange(min, max);
}

QString KsProgressDlg::percentText(int value, int maximum)
{
    // A zero maximum would divide by zero; show nothing done rather than a made-up number.
    if (maximum == 0)
        return QStringLiteral("0.00%");
    // 1 of 8 gives 12.5: whole 12, hundredths 50, text "12.50%". 1 of 3 gives "33.33%".
    const double p = double(value) / maximum * 100;
    const int whole = int(p);
    const int hundredths = int((p - whole) * 100);
    return QString("%1.%2%").arg(whole).arg(hundredths, 2, 10, QLatin1Char('0'));
}

void KsProgressDlg::updateProgress(int val)
{
    const int maximum = m_barProgress->maximum();
    // An overshooting count cannot show more than the top: 120 with maximum 100 shows "100.00%".
    const int v = std::min(val, maximum);
    m_barProgress->setValue(v);
    m_lbProgress->setText(percentText(v, maximum));
    update();
}

void KsProgressDlg::onCancelClicked()
{
    // Accepting first closes the dialog before receivers of cancelClicked run.
    accept();
    emit cancelClicked();
}

void KsProgressDlg::showEvent(QShowEvent *event)
{
    // Each showing starts from an empty bar; repaint draws it at once instead of waiting for the
    // next paint event.
    m_barProgress->setValue(0);
    m_barProgress->repaint();
    QDialog::showEvent(event);
}

void KsProgressDlg::keyPressEvent(QKeyEvent *)
{
    // Closing by key would abandon the operation behind the caller's back.
}
