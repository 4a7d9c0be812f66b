/*
 * Declares a two-input transition effect whose static helpers map progress to a fade alpha or a
 * push column count; the mixes keep no state between calls.
 */
#pragma once

#include "IKsCompEffect.h"

class KsCompEffect : public IKsCompEffect
{
public:
    KsCompEffect() = default;

    bool getJSONObj(QJsonObject &node) override;
    bool fromJSONObj(const QJsonObject &node) override;
    IKsNleProject *getProject() override { return m_project; }
    EffType_t getEffType() override { return m_type; }
    void setProject(IKsNleProject *project) override { m_project = project; }
    void setEffType(EffType_t type) override { m_type = type; }
    int getInputCounts(int *first, int *second) override;
    int getTimes(EffectTimes *out) override;
    int setTimes(const EffectTimes *times) override;
    int blendFrames(int64_t t, IKsVideoFrame *a, IKsVideoFrame *b, IKsVideoFrame *scratch) override;

    // The alpha a cross-fade uses at progress p.
    static int alphaAt(float p);
    // The columns a push moves at progress p over a width.
    static int pushColumns(int width, float p);

private:
    static int crossFade(float p, IKsVideoFrame *a, IKsVideoFrame *b, IKsVideoFrame *scratch);
    static int push(bool toLeft, float p, IKsVideoFrame *a, IKsVideoFrame *b, IKsVideoFrame *scratch);

    // Only stored and returned here, never dereferenced.
    IKsNleProject *m_project = nullptr;
    EffType_t m_type = EffType_Alpha;
    // Start and length in project time; blendFrames refuses a length under 2.
    EffectTimes m_times;
};
