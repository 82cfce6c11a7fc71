// Loading and checking a scenario's event files: one generated file of 2,000
// events, each with a nested condition of four comparisons and two options of
// three effects, read, parsed, validated and built into events. Goal in a
// Release build: under 100 ms. Reading the same file's bytes, and parsing
// them with the XML library alone, are measured beside it.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "events/event_manager.h"
#include "platform/files.h"
#include "shell/console_log.h"
#include "world/country.h"
#include "world/game.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEvents = 2000;
constexpr int kCountries = 24;
const char* const kListed = "data/scenarios/EventBench/events/bench_events.xml";

std::string Comparison(const char* method, int p0, const char* op, int value) {
  return "<expression><leftOperand method=\"" + std::string(method) + "\" param0=\"" + std::to_string(p0) +
         "\" param1=\"2\" param2=\"3\"/><operator value=\"" + op + "\"/><rightOperand constValue=\"" +
         std::to_string(value) + "\"/></expression>\n";
}

std::string GeneratedEvents() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<events>\n";
  for (int id = 1; id <= kEvents; ++id) {
    const int country = 1 + id % kCountries;
    xml += "<event eventID=\"" + std::to_string(id) + "\" countryID=\"" + std::to_string(country) +
           "\" visibleByPlayer=\"1\" oneTimeChecking=\"1\">\n";
    xml += "<title>Event number " + std::to_string(id) + "</title>\n<description>Zażółć gęślą jaźń</description>\n";
    xml += "<beginDate day=\"1\" month=\"9\" year=\"1939\"/>\n<condition><and>\n";
    xml += Comparison("Flag.GetValue", id, "equals", 0);
    xml += Comparison("Country.GetProductionPoints", country, "greater", 50);
    xml += "<or>\n" + Comparison("Hex.ControlledByCountry", 4, "equals", 1) +
           Comparison("System.GetRandomNumber", 1, "lessOrEqual", 30) + "</or>\n";
    xml += "</and></condition>\n<options>\n";
    for (int option = 1; option <= 2; ++option) {
      xml += "<option optionID=\"" + std::to_string(option) + "\" chanceAI=\"50\"><description>Choice " +
             std::to_string(option) + "</description><tooltip>What it does</tooltip><effects>\n";
      xml += "<effect method=\"Flag.SetValue\" param0=\"" + std::to_string(id) + "\" param1=\"1\"/>\n";
      xml += "<effect method=\"Country.ChangeProductionPoints\" param0=\"" + std::to_string(country) +
             "\" param1=\"25.5\"/>\n";
      xml += "<effect method=\"Hex.AddLandUnit\" param0=\"-1\" param1=\"-1\" param2=\"" + std::to_string(country) +
             "\" param3=\"4\" param4=\"2\" param5=\"100\" paramString0=\"Corps " + std::to_string(id) + "\"/>\n";
      xml += "</effects></option>\n";
    }
    xml += "</options>\n</event>\n";
  }
  return xml + "</events>\n";
}

// A scratch game folder holding the list and the file, with a game of 24
// countries for the events to belong to.
class cEventBenchFolder {
public:
  cEventBenchFolder() : old_(fs::current_path()) {
    dir_ = fs::temp_directory_path() / ("corvanel-event-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "data/scenarios/EventBench/events");
    fs::current_path(dir_);
    ConsoleLog().Restart();
    Write("data/scenarios/EventBench/event_files.txt", std::string(kListed) + "\r\n");
    bytes_ = GeneratedEvents();
    Write(kListed, bytes_);
    game_ = new cGame();
    for (int i = 1; i <= kCountries; ++i) {
      auto* country = new cCountry();
      country->id = i;
      game_->countries.push_back(country);
    }
    g_Game = game_;
  }
  ~cEventBenchFolder() {
    g_Game = nullptr;
    delete game_;
    fs::current_path(old_);
    ConsoleLog().Restart();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  size_t Bytes() const { return bytes_.size(); }

private:
  static void Write(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  fs::path old_, dir_;
  std::string bytes_;
  cGame* game_ = nullptr;
};

void BM_LoadAndValidateEvents(benchmark::State& state) {
  cEventBenchFolder folder;
  size_t events = 0;
  for (auto _ : state) {
    auto manager = std::make_unique<cEventManager>();
    manager->LoadEventFiles("EventBench");
    manager->ValidateEventFiles();
    manager->LoadAllEvents();
    events = manager->events.size();
    benchmark::DoNotOptimize(manager->events.data());
    // Freeing it belongs to the end of a game, not to its loading.
    state.PauseTiming();
    manager.reset();
    state.ResumeTiming();
  }
  if (events != kEvents) state.SkipWithError("the generated events did not all load");
  state.counters["events"] = static_cast<double>(events);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folder.Bytes()));
}
BENCHMARK(BM_LoadAndValidateEvents)->Unit(benchmark::kMillisecond);

// The reference: the same file's bytes with fread.
void BM_ReadEventFileBytes(benchmark::State& state) {
  cEventBenchFolder folder;
  std::string bytes;
  for (auto _ : state) {
    std::FILE* f = std::fopen(kListed, "rb");
    bytes.resize(folder.Bytes());
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folder.Bytes()));
}
BENCHMARK(BM_ReadEventFileBytes)->Unit(benchmark::kMillisecond);

// The floor under the loader: the XML library's parse of the same bytes.
void BM_ParseEventFileOnly(benchmark::State& state) {
  cEventBenchFolder folder;
  std::string bytes;
  if (!files::ReadAll(kListed, bytes)) {
    state.SkipWithError("the generated file cannot be read");
    return;
  }
  for (auto _ : state) {
    auto document = std::make_unique<TiXmlDocument>();
    document->Parse(bytes.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    benchmark::DoNotOptimize(document->RootElement());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folder.Bytes()));
}
BENCHMARK(BM_ParseEventFileOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
