// Command benchmark. A track of 500 clips of 2 s with a 0.5 s transition at the end of every
// fifth clip (100 transitions); each command kind runs execute, undo and redo in the middle of
// the track, 20 rounds on a fresh project each. The reference, measured in the same run, is
// one plain read of the track: the clip list, every clip's times and the transition list, which
// every command needs at least. Then fontFileForName("Microsoft YaHei"), cold and warm.
//
//   editor_actions_bench [rounds=20]

#include "IKsCommand.h"
#include "IKsCommondFactory.h"
#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "IKsCompTrack.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "KsCommandLocal.h"
#include "KsFontFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtMessageHandler>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// 500 clips of 2 s make a 1000 s track.
constexpr int kClips = 500;
constexpr int64_t kClipUs = 2000000;
constexpr int64_t kEffectUs = 500000;
// Limit for each execute, undo and redo, and for the warm font lookups.
constexpr double kTargetMs = 20.0;

// Media with no frames and a failing open: it reports video without audio and, through
// getMediaInfo, a fixed path and a 2 s duration, enough for an add command to size the new clip
// without reading a file.
class StubMedia : public IKsMediafeed
{
public:
    int getVideoFrame(int64_t, std::shared_ptr<IKsVideoFrame> &) override { return -1; }
    int getAudioFrame(int64_t, int64_t, std::shared_ptr<IKsAudioFrame> &) override { return -1; }
    int setVideoFormat(const VideoFormat *) override { return 0; }
    int setAudioFormat(const AudioFormat *) override { return 0; }
    int open(const char *, ICallBack *) override { return -1; }
    void stop() override { }
    bool hasVideo() override { return true; }
    bool hasAudio() override { return false; }
    bool getMediaInfo(MediaFileInfo *info) override
    {
        info->path = "/bench/clip.mp4";
        info->duration = uint64_t(kClipUs);
        return true;
    }
    void close() override { }
};

// Clip i starts at i * 2 s with file start 0. After every fifth clip (i % 5 == 4) a transition
// ends at that clip's end: for i = 4 it runs from 9.5 s to 10 s. That gives 100 transitions.
std::shared_ptr<IKsNleProject> longProject()
{
    auto project = IKsNleProject::create();
    auto track = project->insertTrack(0);
    KsClipList clips;
    QList<std::shared_ptr<IKsCompEffect>> effects;
    for (int i = 0; i < kClips; ++i) {
        auto clip = IKsCompClip::create();
        const ClipTimes times { i * kClipUs, kClipUs, 0 };
        clip->setTimes(&times);
        clips.append(clip);
        if (i % 5 == 4) {
            auto effect = IKsCompEffect::create();
            const EffectTimes e { (i + 1) * kClipUs - kEffectUs, kEffectUs };
            effect->setTimes(&e);
            effects.append(effect);
        }
    }
    track->setClips(clips);
    project->setEffects(effects);
    return project;
}

double ms(QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Figures
{
    std::vector<double> execute, undo, redo;
};

// Upper middle element for an even count; 0 for an empty vector.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double worst(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// The duration sum makes the result depend on every clip read; a track with no clips, or only
// zero-length ones, returns -1 instead of a time.
double readTrackMs(IKsNleProject *project)
{
    QElapsedTimer timer;
    timer.start();
    KsClipList clips;
    project->getTrack(0)->getClips(clips);
    int64_t sum = 0;
    for (const auto &clip : clips) {
        ClipTimes t;
        clip->getTimes(&t);
        sum += t.duration;
    }
    QList<std::shared_ptr<IKsCompEffect>> effects;
    project->getEffects(effects);
    const double elapsed = ms(timer);
    return sum > 0 ? elapsed : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The commands log every step; the figures are about the work, not the log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // A non-numeric or non-positive argument gives one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    // 250 * 2 s + 0.7 s = 500.7 s, 0.7 s into the clip at index 250, just after the transition
    // that ends clip 249 at 500 s.
    const int64_t middle = 250 * kClipUs + 700000;
    IKsCommondFactory *factory = IKsCommondFactory::getInstance();
    auto media = std::make_shared<StubMedia>();

    using Make = std::function<IKsCommand *(std::shared_ptr<IKsNleProject>)>;
    // Each entry builds one command on the given project. "paste copy" takes clip 249 as its
    // source, "move" targets 20.000001 s, "transition change" targets 498.000001 s inside clip 249
    // with a 0.3 s length, and "transition delete" names 499.5 s, where clip 249's transition
    // starts.
    const std::vector<std::pair<const char *, Make>> kinds {
        { "add", [&](auto p) { return factory->createCmdVideoAdd(p, media, middle, nullptr, 4); } },
        { "paste copy",
            [&](auto p) {
                KsClipList clips;
                p->getTrack(0)->getClips(clips);
                return factory->createCmdVideoAdd(p, media, middle, clips.at(249), 4);
            } },
        { "delete", [&](auto p) { return factory->createCmdVideoDel(p, middle); } },
        { "split", [&](auto p) { return factory->createCmdVideoSeg(p, middle); } },
        { "move", [&](auto p) { return factory->createCmdVideoPos(p, middle, 10 * kClipUs + 1, 4); } },
        { "transition add",
            [&](auto p) {
                return factory->createCmdEffectChanged(p, middle, kEffectUs, IKsCompEffect::EffType_Alpha);
            } },
        { "transition change",
            [&](auto p) {
                return factory->createCmdEffectChanged(
                    p, 249 * kClipUs + 1, 300000, IKsCompEffect::EffType_RightToLeft);
            } },
        { "transition delete", [&](auto p) { return factory->createCmdEffectDel(p, 250 * kClipUs - kEffectUs); } },
    };

    std::vector<double> reference;
    std::printf("%-18s %10s %10s %10s %10s   (ms, median / worst of %d rounds; target %.0f ms)\n", "command", "execute",
        "undo", "redo", "worst", rounds, kTargetMs);
    bool withinTarget = true;
    for (const auto &[name, make] : kinds) {
        Figures f;
        for (int r = 0; r < rounds; ++r) {
            // A fresh project each round, so no command runs on a track already changed by an
            // earlier one.
            auto project = longProject();
            // The reference read runs on every round's new project, giving 8 * rounds values in
            // all.
            reference.push_back(readTrackMs(project.get()));
            KsCommandLocal commands;
            QElapsedTimer timer;
            timer.start();
            // Building the command and pushing it are both timed as the execute figure.
            commands.push(make(project));
            f.execute.push_back(ms(timer));
            timer.restart();
            commands.undo();
            f.undo.push_back(ms(timer));
            timer.restart();
            commands.redo();
            f.redo.push_back(ms(timer));
        }
        // The worst of the three phases alone decides whether this command kind meets the target.
        const double w = std::max({ worst(f.execute), worst(f.undo), worst(f.redo) });
        withinTarget = withinTarget && w <= kTargetMs;
        std::printf("%-18s %10.3f %10.3f %10.3f %10.3f\n", name, median(f.execute), median(f.undo), median(f.redo), w);
    }
    const double ref = median(reference);
    std::printf("reference: one read of the track %.3f ms (median)\n", ref);

    QElapsedTimer timer;
    timer.start();
    // The first call is timed as cold; the repeats after it are the warm figures.
    const QString file = fontFileForName(QStringLiteral("Microsoft YaHei"));
    const double cold = ms(timer);
    std::vector<double> warm;
    for (int r = 0; r < rounds; ++r) {
        timer.restart();
        fontFileForName(QStringLiteral("Microsoft YaHei"));
        warm.push_back(ms(timer));
    }
    std::printf("fontFileForName(\"Microsoft YaHei\") = %s: cold %.3f ms, warm %.3f ms median, %.3f ms worst "
                "(target %.0f ms)\n",
        qPrintable(file), cold, median(warm), worst(warm), kTargetMs);
    // Only the warm worst counts toward the target; the cold time is printed but not judged. The
    // exit code is 0 either way.
    withinTarget = withinTarget && worst(warm) <= kTargetMs;
    std::printf("%s\n", withinTarget ? "all within target" : "SOME ABOVE TARGET");
    return 0;
}
