#pragma once

#include "KsPromptDlgShellInnerWidget.h"

#include <QScopedPointer>
#include <QUrl>

// Content of the about dialog: icon, name, installed version, the update check, the
// agreement and privacy links and the notice line.
class KsZebAboutDlgInnerWidget : public KsPromptDlgShellInnerWidget
{
    Q_OBJECT

public:
    KsZebAboutDlgInnerWidget(const bool &checkEnabled, const double &scale, QWidget *parent = nullptr);
    ~KsZebAboutDlgInnerWidget() override;

    // The page on the maker's site, e.g. "/agreement/privacy.html"; invalid when version.ini
    // names no site.
    static QUrl makerPage(const QString &path);

public slots:
    void slotCheckUpdate();
    void slotProtoBtnClicked();
    void slotPrivacyBtnClicked();

public:
    class KsZebAboutDlgInnerWidgetPrivate;

private:
    QScopedPointer<KsZebAboutDlgInnerWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsZebAboutDlgInnerWidget)
};
