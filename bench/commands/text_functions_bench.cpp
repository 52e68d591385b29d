// Text.Replace and Text.Search run by a script on a 100 KB text (51,200
// UTF-16 characters with a match every 512), against hand-written C++ doing
// the same case-blind work on the same UTF-16 text.
// The script figures include the interpreter, the global variable read onto
// the value stack (a copy of the text), the function reading its arguments
// there, the search and, for Text.Replace, the result built, copied into the
// command's result and handed back through Return (copies again).
// The hand-written baselines are what a careful C++ version would do with no
// script values: the same letter-case rule, searching the text in place with
// FindLowered (no lowered copy), and for the replacement a new std::u16string
// reserved at the text's length and appended to once per match.
// A last figure gives the heap bytes that one Structure.Evaluate of a
// one-line text leaves behind (each evaluation keeps its compiled script).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/letter_case.h"
#include "script_bench.h"

namespace {

using namespace kiv;
using bench::CompileBenchScript;
using bench::RunBenchScript;

constexpr std::size_t kCharacters = 51200;  // 100 KB of UTF-16

std::u16string BigText() {
  std::u16string text;
  text.reserve(kCharacters);
  while (text.size() < kCharacters) {
    std::u16string block(506, u'x');
    block += u"NeeDle";
    text += block;
  }
  text.resize(kCharacters);
  return text;
}

struct World {
  std::int32_t replace = -1;
  std::int32_t search = -1;
  std::int32_t evaluate = -1;
  std::u16string text;
};

World& SetUpWorld() {
  static World world = [] {
    bench::ResetScriptBench();
    World built;
    built.text = BigText();
    scriptGlobals.variables.push_back({SymbolIntern(u"big"), Variant::Text(built.text)});
    built.replace = CompileBenchScript(u"Return(Text.Replace(big, \"needle\", \"pin\"))");
    // A part that is nowhere: the search scans the whole text.
    built.search = CompileBenchScript(u"Return(Text.Search(big, \"NEEDLEZ\", 1, 0))");
    built.evaluate = CompileBenchScript(u"Return(Structure.Evaluate(\"Return(1 + 1)\"))");
    return built;
  }();
  return world;
}

std::u16string HandReplace(std::u16string_view text, std::u16string_view find, std::u16string_view with) {
  const std::u16string loweredFind = os::LowerCase(find);
  std::u16string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t at = os::FindLowered(text, loweredFind); at != std::u16string_view::npos;
       at = os::FindLowered(text, loweredFind, at + find.size())) {
    out.append(text.substr(copied, at - copied));
    out.append(with);
    copied = at + find.size();
  }
  out.append(text.substr(copied));
  return out;
}

void BM_ScriptTextReplace(benchmark::State& state) {
  World& world = SetUpWorld();
  for (auto _ : state) benchmark::DoNotOptimize(RunBenchScript(world.replace));
}
BENCHMARK(BM_ScriptTextReplace)->Unit(benchmark::kMicrosecond);

void BM_HandTextReplace(benchmark::State& state) {
  World& world = SetUpWorld();
  for (auto _ : state) benchmark::DoNotOptimize(HandReplace(world.text, u"needle", u"pin"));
}
BENCHMARK(BM_HandTextReplace)->Unit(benchmark::kMicrosecond);

void BM_ScriptTextSearch(benchmark::State& state) {
  World& world = SetUpWorld();
  for (auto _ : state) benchmark::DoNotOptimize(RunBenchScript(world.search));
}
BENCHMARK(BM_ScriptTextSearch)->Unit(benchmark::kMicrosecond);

void BM_HandTextSearch(benchmark::State& state) {
  World& world = SetUpWorld();
  for (auto _ : state) benchmark::DoNotOptimize(os::FindLowered(world.text, os::LowerCase(u"NEEDLEZ")));
}
BENCHMARK(BM_HandTextSearch)->Unit(benchmark::kMicrosecond);

// Heap bytes that 10,000 evaluations leave, per evaluation.
void BM_EvaluateMemory(benchmark::State& state) {
  World& world = SetUpWorld();
  constexpr int kEvaluations = 10000;
  double perEvaluation = 0;
  for (auto _ : state) {
    const std::size_t scripts = scriptTable.scripts.size();
    scriptTable.scripts.reserve(scripts + kEvaluations);  // the table's own growth is not counted
    const auto before = mallinfo2().uordblks;
    for (int i = 0; i < kEvaluations; ++i) benchmark::DoNotOptimize(RunBenchScript(world.evaluate));
    const auto after = mallinfo2().uordblks;
    perEvaluation = static_cast<double>(after - before) / kEvaluations +
                    static_cast<double>(sizeof(kiv::Script));  // the record's place in the table
    scriptTable.scripts.resize(scripts);
  }
  state.counters["bytes_per_evaluation"] = perEvaluation;
}
BENCHMARK(BM_EvaluateMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
