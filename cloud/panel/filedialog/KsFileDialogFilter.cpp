/*
 * Builds and drives the bottom strip of the file dialog: a file-name row with the OK button and a
 * file-type row with Cancel, all sized through the px helpers from one scale factor. The owner
 * fills it through setFilters, setFileName and setCompleterModel, reads the typed name back with
 * fileName, and hears the user through sgl_Ok, sgl_Cancle and sgl_ChangeFilter. OK is enabled and
 * drawn green only while the name field holds text, or whenever the name field is disabled, so its
 * look always follows the text and enabled state of the edit.
 */
#include "KsFileDialogFilter.h"

#include "KsComboBox.h"
#include "KsFileDialogStyle.h"
#include "KsFilterLineEdit.h"

#include <QApplication>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using KsFileDialogStyle::integer;
using KsFileDialogStyle::px;
using KsFileDialogStyle::real;

KsFileDialogFilter::KsFileDialogFilter(QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale)
{
    // The widgets are built before buildLayout and applyStyle, which place and style them by the
    // object names set here.
    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("okbtn"));
    m_cancelButton = new QPushButton(tr("ID_KS_FILE_OPEN_CANCEL"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelbtn"));
    m_fileNameEdit = new KsFilterLineEdit(this);
    m_fileNameEdit->setObjectName(QStringLiteral("filenameedit"));
    m_typeBox = new KsComboBox(this);
    m_typeBox->setObjectName(QStringLiteral("filtercomb"));
    // The completer starts without a model; setCompleterModel gives it one later.
    m_completer = new QCompleter(this);
    m_fileNameEdit->setCompleter(m_completer);

    buildLayout();
    applyStyle();
    // The OK button starts pale, matching the disabled state buildLayout leaves it in.
    setOkGreen(false);

    connect(m_fileNameEdit, &QLineEdit::textChanged, this, &KsFileDialogFilter::slotFileNameTextChanged);
    connect(m_fileNameEdit, &KsFilterLineEdit::sigMousePressed, this, &KsFileDialogFilter::slotMousePressed);
    // OK and Cancel only forward the click; what they do is decided by whoever connects to these
    // signals.
    connect(m_okButton, &QPushButton::clicked, this, &KsFileDialogFilter::sgl_Ok);
    connect(m_cancelButton, &QPushButton::clicked, this, &KsFileDialogFilter::sgl_Cancle);
    // The index signal is routed through sltChangeFilter so that only a non-empty type text is
    // passed on.
    connect(m_typeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KsFileDialogFilter::sltChangeFilter);
}

void KsFileDialogFilter::buildLayout()
{
    const double s = m_scale;
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignTop);
    // The left margin is wider than the other three, so both rows are indented by the same extra
    // amount.
    column->setContentsMargins(px(56, s), px(20, s), px(20, s), px(20, s));
    column->setSpacing(px(10, s));

    // Each row is a fixed-width label, a fixed-size field and a fixed-size button with stretches
    // between them, all scaled by s through px, so the two rows line up column for column.
    auto makeRow = [this, s, column](const QString &title, QWidget *field, QPushButton *button) {
        auto *row = new QHBoxLayout;
        row->setAlignment(Qt::AlignLeft);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *label = new QLabel(title, this);
        label->setObjectName(QStringLiteral("basetitle"));
        label->setFixedWidth(px(58, s));
        row->addWidget(label);
        row->addStretch(px(10, s));
        field->setFixedSize(px(548, s), px(24, s));
        row->addWidget(field);
        row->addStretch(px(24, s));
        button->setFixedSize(px(84, s), px(24, s));
        row->addWidget(button);
        column->addLayout(row);
    };
    makeRow(tr("ID_RES_FILENAME"), m_fileNameEdit, m_okButton);
    makeRow(tr("ID_KS_FILEFORMAT"), m_typeBox, m_cancelButton);
    // OK stays disabled until text is typed or the name field is disabled.
    m_okButton->setEnabled(false);
}

// One sheet on this widget styles the label, the name edit, the type box and Cancel by object
// name. OK gets its own sheet from setOkGreen, so its colour can change without rebuilding this
// one.
void KsFileDialogFilter::applyStyle()
{
    const double s = m_scale;
    const QString family = QApplication::font().family();
    QString style;
    style += QStringLiteral("QLabel#basetitle{font-size:%1px;color:#333333;}").arg(integer(12, s));
    style += QStringLiteral("QLineEdit#filenameedit{border:%1px solid #ababab;padding-left:%2px;padding-right:%2px;"
                            "border-radius:%3px;font:%4px \"%5\";color:#666666;}")
                 .arg(real(1, s), integer(8, s), real(4, s), integer(12, s), family);
    style += QStringLiteral("QComboBox#filtercomb{border:%1px solid #ababab;border-radius:%2px;outline:none;"
                            "color:#666666;font-size:%3px;padding-left:%4px;padding-right:%4px;}"
                            "QComboBox#filtercomb::drop-down{subcontrol-origin:padding;subcontrol-position:center right;"
                            "padding-right:%5px;width:%6px;height:%6px;border:none;}"
                            "QComboBox#filtercomb::down-arrow{image:url(:/rc/icon/ID_DOWN_ARROW.png);width:%7px;height:%8px;}")
                 .arg(real(1, s), real(4, s), integer(12, s), integer(8, s), real(4, s), integer(10, s), real(10, s),
                      real(6, s));
    style += QStringLiteral("QPushButton#cancelbtn{border:%1px solid #cccccc;border-radius:%2px;font:%3px \"%4\";"
                            "color:#666666;}"
                            "QPushButton#cancelbtn:hover{background:#ededed;}"
                            "QPushButton#cancelbtn:pressed{background:#ededed;}"
                            "QPushButton#cancelbtn:disabled{border-color:#dfdfdf;color:#dfdfdf;}")
                 .arg(real(1, s), real(2, s), integer(12, s), family);
    setStyleSheet(style);
}

void KsFileDialogFilter::setOkGreen(bool green)
{
    const double s = m_scale;
    const QString family = QApplication::font().family();
    // The same colour is used for the border and the text of the OK button.
    auto rule = [&](const char *colour) {
        return QStringLiteral("border:%1px solid %2;border-radius:%3px;color:%2;font:%4px \"%5\";")
            .arg(real(1, s), QLatin1String(colour), real(2, s), integer(12, s), family);
    };
    // In the pale state the hover and pressed colours equal the normal one, so a pale button shows
    // no feedback. In the green state hover and pressed use a darker green.
    const QString normal = rule(green ? "#00b266" : "#94DBBD");
    const QString active = rule(green ? "#009e5b" : "#94DBBD");
    m_okButton->setStyleSheet(
        QStringLiteral("QPushButton#okbtn{%1}QPushButton#okbtn:hover{%2}QPushButton#okbtn:pressed{%2}")
            .arg(normal, active));
}

void KsFileDialogFilter::setFilters(const QString &filters)
{
    m_typeBox->clear();
    // Empty parts are kept: "A;;B" gives two items, while "A;;" also adds an empty item, which
    // sltChangeFilter never passes on.
    m_typeBox->addItems(filters.split(QStringLiteral(";;"), Qt::KeepEmptyParts));
}

void KsFileDialogFilter::setOkText(const QString &)
{
    // The argument is ignored; the button always shows the same translated label.
    m_okButton->setText(tr("ID_SETTING_OKBUTTOM"));
}

void KsFileDialogFilter::setFileName(const QString &text)
{
    // A '/' marks several selected names joined together, for example "a.txt/b.txt"; such a text
    // cannot be edited, and a single name makes the field editable again.
    m_fileNameEdit->setReadOnly(text.contains(QLatin1Char('/')));
    m_fileNameEdit->setText(text);
}

QString KsFileDialogFilter::fileName() const
{
    return m_fileNameEdit->text();
}

void KsFileDialogFilter::clearFileName()
{
    m_fileNameEdit->clear();
}

bool KsFileDialogFilter::isFileNameEnabled() const
{
    return m_fileNameEdit->isEnabled();
}

void KsFileDialogFilter::setFileNameEnabled(bool on)
{
    m_fileNameEdit->setEnabled(on);
    // With the name field disabled no name is needed, so OK becomes usable and green at once.
    // Enabling the field leaves OK as it was.
    if (!on) {
        m_okButton->setEnabled(true);
        setOkGreen(true);
    }
}

void KsFileDialogFilter::focusFileName()
{
    m_fileNameEdit->setFocus(Qt::OtherFocusReason);
    // Selecting the whole name lets the next keystroke replace it.
    m_fileNameEdit->selectAll();
}

void KsFileDialogFilter::setCompleterModel(QAbstractItemModel *model)
{
    // A null model is ignored, so the completer keeps its previous one.
    if (m_completer && model)
        m_completer->setModel(model);
}

void KsFileDialogFilter::sltChangeFilter(int index)
{
    // The box reports -1 when it is emptied, as setFilters does before refilling it.
    if (index < 0)
        return;
    const QString text = m_typeBox->currentText();
    if (!text.isEmpty())
        emit sgl_ChangeFilter(text);
}

void KsFileDialogFilter::slotFileNameTextChanged(const QString &text)
{
    // Any edit, including one made through setFileName, re-evaluates OK and resets the click flag,
    // so the next press selects the whole name again.
    const bool present = !text.isEmpty();
    m_okButton->setEnabled(present);
    setOkGreen(present);
    m_clickFlag = false;
}

void KsFileDialogFilter::slotMousePressed()
{
    // The first press after a text change selects the whole name; later presses only give the
    // field focus.
    if (!m_clickFlag) {
        m_fileNameEdit->selectAll();
        m_clickFlag = true;
    } else {
        m_fileNameEdit->setFocus(Qt::OtherFocusReason);
    }
}
