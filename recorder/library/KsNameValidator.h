#pragma once

#include <QRegularExpressionValidator>

#include <functional>

// The file-name rule of the name editor (CJK ideographs, ASCII letters and digits, underscore)
// that also says when it turns an edit away, so the editor can tell the user why.
class KsNameValidator : public QRegularExpressionValidator
{
    Q_OBJECT

public:
    explicit KsNameValidator(QObject *parent = nullptr);

    // Called for every text the rule refuses.
    void setRefusedHandler(std::function<void()> handler) { m_refused = std::move(handler); }

    State validate(QString &input, int &pos) const override;

    // Whether the whole name (without its suffix) keeps the rule.
    static bool isAllowedName(const QString &name);

private:
    std::function<void()> m_refused;
};
