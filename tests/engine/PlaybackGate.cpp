#include "PlaybackGate.h"

#include "PlaybackTestSupport.h"

#include "base/TalvoEvent.h"

#include <memory>
#include <random>
#include <sstream>

namespace playbackgate
{
namespace
{
using playback::dimmerCh;
using playback::frameUs;
using playback::Stage;
using Model = PlaybackModel;

// Each cue: 250 ms in, 250 ms hold, 250 ms out, so it lasts 500 ms.
constexpr int64_t cueUs = 500000;

SnapshotCuelist toCuelist(const Cues& cues)
{
    std::vector<SnapshotCue> list;
    for (const auto& c : cues)
    {
        auto cue = playback::makeCue({{dimmerCh, levelOf(c.id)}}, 250, 250, 250, c.stopAfter ? 1 : 0);
        cue.id = c.id;
        cue.number = std::to_string(c.id);
        if (c.key != 0)
        {
            SnapshotCueTrigger trigger;
            trigger.source = 1;
            trigger.key = {c.key, 0, 0};
            cue.triggers = {trigger};
        }
        list.push_back(std::move(cue));
    }
    return playback::makeCuelist(std::move(list));
}

const char* nameOf(Model::State s)
{
    const char* names[] = {"reset", "running", "paused", "waiting", "stopped", "ended"};
    return names[(int)s];
}

bool lightOut(const Stage& s)
{
    return s.layer.envelopes.empty() && s.layer.autoFade == nullptr;
}

// The id the real layer loaded on its last frame, 0 for none: a load posts running.
int loadedOnFrame(Stage& s)
{
    s.recorder.posts.clear();
    s.frames(1);
    if (s.recorder.count(cuelistRunning) == 0)
        return 0;
    return s.layer.cuelist.cues[(size_t)s.layer.currentCue].id;
}

// Applies a step other than the clock to the real layer.
void apply(Stage& s, const Step& step)
{
    switch (step.op)
    {
    case Op::go:
        s.layer.startCuelist();
        break;
    case Op::stop:
        s.layer.stopCuelist();
        break;
    case Op::pause:
        s.layer.pauseCuelist();
        break;
    case Op::next:
    case Op::nextPaused:
        s.layer.gotoNextCue(step.op == Op::next);
        break;
    case Op::prev:
    case Op::prevPaused:
        s.layer.gotoPrevCue(step.op == Op::prev);
        break;
    case Op::key:
    {
        TalvoEventKbd key({step.key, 0, 0}, true);
        s.layer.handleEvent(&key);
        break;
    }
    case Op::write:
        s.layer.updateCuelist(toCuelist(step.cues));
        break;
    case Op::jump:
    case Op::jumpPaused:
        s.layer.gotoCue(step.row, step.op == Op::jump);
        break;
    case Op::clock:
        s.frames(step.frames);
        break;
    }
}

// Applies a step other than the clock to the model. isLightOut: no fade of the real
// layer is left (the generator, which has no layer, passes false).
void applyToModel(Model& m, const Step& step, bool isLightOut)
{
    switch (step.op)
    {
    case Op::go:
        m.go(isLightOut);
        break;
    case Op::stop:
        m.stop(isLightOut);
        break;
    case Op::pause:
        m.pause();
        break;
    case Op::next:
    case Op::nextPaused:
        m.next(step.op == Op::next);
        break;
    case Op::prev:
    case Op::prevPaused:
        m.prev(step.op == Op::prev);
        break;
    case Op::key:
        m.trigger(step.key, isLightOut);
        break;
    case Op::write:
        m.write(step.cues);
        break;
    case Op::jump:
    case Op::jumpPaused:
        m.jump(step.row, step.op == Op::jump);
        break;
    case Op::clock:
        break;
    }
}

std::unique_ptr<Stage> replay(const Sequence& sequence, size_t upTo)
{
    auto s = std::make_unique<Stage>();
    s->layer.loadCuelist(toCuelist(sequence.start));
    s->e.engine.calculateFrame();
    for (size_t i = 0; i < upTo; ++i)
        apply(*s, sequence.steps[i]);
    return s;
}

std::string compare(Stage& s, const Model& m)
{
    std::ostringstream why;
    const auto real = stateOf(s.layer.cuelistState);
    if (real != m.currentState())
        why << "state " << nameOf(real) << ", model " << nameOf(m.currentState()) << "; ";
    const auto& cues = s.layer.cuelist.cues;
    if (!cues.empty() && m.currentState() != Model::State::reset)
    {
        const int next = s.layer.nextCue >= 0 && (size_t)s.layer.nextCue < cues.size()
                             ? cues[(size_t)s.layer.nextCue].id
                             : -1;
        if (next != m.nextId())
            why << "next cue " << next << ", model " << m.nextId() << "; ";
    }
    return why.str();
}
} // namespace

int levelOf(int cue)
{
    return 20 + (cue * 37) % 230;
}

PlaybackModel::State stateOf(int s)
{
    switch (s)
    {
    case cuelistRunning:
        return PlaybackModel::State::running;
    case cuelistPaused:
        return PlaybackModel::State::paused;
    case cuelistWaitingForTrigger:
        return PlaybackModel::State::waiting;
    case cuelistStopped:
        return PlaybackModel::State::stopped;
    case cuelistEndReached:
        return PlaybackModel::State::ended;
    default:
        return PlaybackModel::State::reset;
    }
}

Played play(const Sequence& sequence)
{
    Stage s;
    s.layer.loadCuelist(toCuelist(sequence.start));
    s.e.engine.calculateFrame(); // the frame as it stands before any step
    Played played{};
    for (const auto& step : sequence.steps)
    {
        if (step.op != Op::clock)
            apply(s, step);
        else
            for (int f = 0; f < step.frames; ++f)
                if (const int id = loadedOnFrame(s); id != 0)
                    played.loads.push_back(id);
    }
    played.state = stateOf(s.layer.cuelistState);
    const auto& cues = s.layer.cuelist.cues;
    played.next = (size_t)s.layer.nextCue < cues.size() ? cues[(size_t)s.layer.nextCue].id : 0;
    return played;
}

std::optional<Failure> run(const Sequence& sequence)
{
    Stage s;
    Model m(cueUs, frameUs);
    s.layer.loadCuelist(toCuelist(sequence.start));
    s.e.engine.calculateFrame(); // the frame as it stands before any step
    m.open(sequence.start);

    // After an edit, the layer as it would be without it: the light must be the same
    // until either loads a cue or their states part.
    std::unique_ptr<Stage> without;

    for (size_t i = 0; i < sequence.steps.size(); ++i)
    {
        const Step& step = sequence.steps[i];
        std::string why;
        if (step.op != Op::clock)
        {
            without.reset();
            applyToModel(m, step, lightOut(s));
            if (step.op == Op::write)
                without = replay(sequence, i);
        }
        if (step.op == Op::clock)
        {
            for (int f = 0; f < step.frames && why.empty(); ++f)
            {
                const int real = loadedOnFrame(s);
                const int model = m.frame(lightOut(s));
                if (real != model)
                    why = "frame " + std::to_string(f + 1) + ": loaded " + std::to_string(real) + ", model " +
                          std::to_string(model) + "; ";
                why += compare(s, m);
                if (without != nullptr)
                {
                    const int other = loadedOnFrame(*without);
                    if (real != 0 || other != 0 || without->layer.cuelistState != s.layer.cuelistState)
                        without.reset();
                    else if (without->e.engine.getOutFrame() != s.e.engine.getOutFrame())
                        why += "frame " + std::to_string(f + 1) + " after the edit: dimmer " +
                               std::to_string(s.out(dimmerCh)) + ", without it " +
                               std::to_string(without->out(dimmerCh)) + "; ";
                }
                if (!why.empty())
                    why = "frame " + std::to_string(f + 1) + ": " + why;
            }
        }
        else
        {
            const auto before = s.e.engine.getOutFrame();
            apply(s, step);
            if (step.op == Op::write && s.e.engine.getOutFrame() != before)
                why += "the edit changed the frame: dimmer " + std::to_string(s.out(dimmerCh)) + "; ";
            why += compare(s, m);
        }
        if (!why.empty())
            return Failure{i, why};
    }
    return std::nullopt;
}

namespace
{
struct Generator
{
    explicit Generator(uint64_t seed) : rng(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return pick(100) < percent; }

    PlaybackModel::Cue newCue()
    {
        PlaybackModel::Cue c;
        c.id = nextId++;
        c.key = chance(25) ? (chance(50) ? 'A' : 'B') : 0;
        c.stopAfter = chance(15);
        return c;
    }

    // An edit of `cues`, the cue playing at `playing` (-1 none).
    Step edit(Cues cues, int playing)
    {
        Step w;
        w.op = Op::write;
        const int n = (int)cues.size();
        const int kind = pick(13);
        auto at = [&](int lo, int hi) { return lo >= hi ? -1 : lo + pick(hi - lo); };
        if (n == 0 || kind == 3)
        {
            w.what = "append";
            cues.push_back(newCue());
        }
        else if (kind == 0 && n > 1)
        {
            const int from = chance(40) && playing >= 0 ? playing : pick(n);
            const int to = chance(50) ? (chance(50) ? 0 : n - 1) : pick(n);
            auto c = cues[(size_t)from];
            cues.erase(cues.begin() + from);
            cues.insert(cues.begin() + to, c);
            w.what = "renumber " + std::to_string(c.id);
        }
        else if (kind == 1)
        {
            w.what = "insert first";
            cues.insert(cues.begin(), newCue());
        }
        else if (kind == 2)
        {
            w.what = "insert in the middle";
            cues.insert(cues.begin() + pick(n + 1), newCue());
        }
        else if (kind >= 4 && kind <= 6)
        {
            int i = kind == 4 ? at(0, playing) : kind == 5 ? playing : at(playing + 1, n);
            if (i < 0)
                i = pick(n);
            w.what = "delete " + std::to_string(cues[(size_t)i].id);
            cues.erase(cues.begin() + i);
        }
        else if (kind == 7 && chance(30))
        {
            w.what = "delete all";
            cues.clear();
        }
        else if (kind == 8 || kind == 7)
        {
            auto& c = cues[(size_t)pick(n)];
            c.key = chance(50) ? 'A' : 'B';
            w.what = "trigger on " + std::to_string(c.id);
        }
        else if (kind == 9)
        {
            auto& c = cues[(size_t)pick(n)];
            c.key = 0;
            w.what = "trigger off " + std::to_string(c.id);
        }
        else if (kind == 10)
        {
            auto& c = cues[(size_t)(chance(50) && playing >= 0 ? playing : pick(n))];
            c.stopAfter = !c.stopAfter;
            w.what = "finish of " + std::to_string(c.id);
        }
        else if (kind == 11)
        {
            // Delete then add: the second edit comes as its own step.
            const int i = playing >= 0 && chance(50) ? playing : pick(n);
            w.what = "delete " + std::to_string(cues[(size_t)i].id) + " (then add)";
            cues.erase(cues.begin() + i);
            pendingAdd = true;
        }
        else
            w.what = "saved unchanged";
        w.cues = std::move(cues);
        w.save = chance(50);
        return w;
    }

    std::mt19937_64 rng;
    int nextId = 11;
    bool pendingAdd = false;
};
} // namespace

Sequence generate(uint64_t seed, int length)
{
    Generator g(seed);
    Sequence sequence;
    const int count = 2 + g.pick(4);
    for (int i = 0; i < count; ++i)
        sequence.start.push_back(g.newCue());

    // A model follows along so that edits can aim at the cue playing.
    Model m(cueUs, frameUs);
    m.open(sequence.start);
    for (int k = 0; k < length; ++k)
    {
        Step step;
        const int r = g.pick(100);
        if (g.pendingAdd)
        {
            g.pendingAdd = false;
            step = Step{};
            step.op = Op::write;
            step.cues = m.cues();
            step.cues.push_back(g.newCue());
            step.what = "add";
            step.save = g.chance(50);
        }
        else if (r < 30)
        {
            // Mostly a cue's span or less; sometimes just the last frames before a wait,
            // sometimes past an end and its fade-out.
            step.frames = g.chance(30) ? 1 + g.pick(3) : g.chance(15) ? 40 + g.pick(30) : 1 + g.pick(30);
        }
        else if (r < 58)
            step = g.edit(m.cues(), m.playingIndex());
        else if (r < 70)
            step.op = Op::go;
        else if (r < 75)
            step.op = Op::stop;
        else if (r < 78)
            step.op = Op::pause;
        else if (r < 86)
            step.op = (Op)((int)Op::next + g.pick(4));
        else if (r < 91)
        {
            step.op = g.chance(50) ? Op::jump : Op::jumpPaused;
            step.row = m.cues().empty() ? 0 : g.pick((int)m.cues().size());
        }
        else
        {
            step.op = Op::key;
            step.key = g.chance(50) ? 'A' : 'B';
        }
        if (step.op == Op::clock)
            for (int f = 0; f < step.frames; ++f)
                m.frame(false);
        else
            applyToModel(m, step, false);
        sequence.steps.push_back(std::move(step));
    }
    return sequence;
}

Sequence shrink(Sequence sequence)
{
    // Drop runs of steps, longest first, while the sequence still fails; then shorten
    // each clock step.
    for (size_t chunk = sequence.steps.size() / 2; chunk >= 1; chunk /= 2)
    {
        for (size_t at = 0; at + chunk <= sequence.steps.size();)
        {
            Sequence shorter = sequence;
            shorter.steps.erase(shorter.steps.begin() + (long)at, shorter.steps.begin() + (long)(at + chunk));
            if (run(shorter))
                sequence = std::move(shorter);
            else
                ++at;
        }
        if (chunk == 1)
            break;
    }
    if (const auto failure = run(sequence))
        sequence.steps.resize(failure->step + 1);
    for (size_t i = 0; i < sequence.steps.size(); ++i)
        while (sequence.steps[i].op == Op::clock && sequence.steps[i].frames > 1)
        {
            Sequence shorter = sequence;
            --shorter.steps[i].frames;
            if (!run(shorter))
                break;
            sequence = std::move(shorter);
        }
    return sequence;
}

namespace
{
std::string describe(const Cues& cues)
{
    std::string text = "[";
    for (const auto& c : cues)
    {
        if (text.size() > 1)
            text += " ";
        text += std::to_string(c.id);
        if (c.key != 0)
            text += c.key;
        if (c.stopAfter)
            text += "!";
    }
    return text + "]";
}
} // namespace

std::string describe(const Sequence& sequence)
{
    std::ostringstream text;
    text << "open " << describe(sequence.start) << " (A/B: waits for that key, !: ends after it)\n";
    const char* names[] = {"Go",       "Stop",  "Pause", ">",    "<",         "> paused",
                           "< paused", "clock", "key",   "edit", "click row", "click row (paused)"};
    for (size_t i = 0; i < sequence.steps.size(); ++i)
    {
        const auto& step = sequence.steps[i];
        text << "  " << i << ": " << names[(int)step.op];
        if (step.op == Op::clock)
            text << " " << step.frames << " frames";
        else if (step.op == Op::key)
            text << " " << step.key;
        else if (step.op == Op::jump || step.op == Op::jumpPaused)
            text << " " << step.row;
        else if (step.op == Op::write)
            text << " " << step.what << " -> " << describe(step.cues) << (step.save ? ", saved" : "");
        text << "\n";
    }
    return text.str();
}

std::string runSeeds(uint64_t firstSeed, int count, int length)
{
    for (uint64_t seed = firstSeed; seed < firstSeed + (uint64_t)count; ++seed)
    {
        const auto sequence = generate(seed, length);
        if (const auto failure = run(sequence))
        {
            const auto shortest = shrink(sequence);
            const auto why = run(shortest);
            return "seed " + std::to_string(seed) + ", length " + std::to_string(length) + ": step " +
                   std::to_string(failure->step) + ": " + failure->what + "\nshortest sequence that fails (" +
                   (why ? why->what : std::string("?")) + "):\n" + describe(shortest);
        }
    }
    return {};
}
} // namespace playbackgate
