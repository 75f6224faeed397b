/*
 * Builds the balance report as a single HTML page and handles the file it goes to.
 * FormatSummaryHtml puts the page together from top to bottom: title and style, the boss table,
 * the histograms, the survival chart, the plain figures and the footer. The helpers return pieces
 * of markup as strings and share the drawing sizes and the palette colours, while the class names
 * they write must match those in Style. A caller opens the file with OpenReport before there is a
 * page and later passes the finished page to FinishReport, which commits it.
 */
#include "sim/HtmlReport.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/ProgramSearch.h"
#include "platform/ShownText.h"
#include "platform/VgaPalette.h"

namespace battle::sim {
namespace {

// Holds at most 511 characters and cuts off the rest, so it serves for short pieces only. Text
// that grows with the data, such as the points of the survival curve or the figures, is joined as
// strings instead.
std::string Format(const char* format, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The type behind std::int64_t differs between platforms; the cast makes it match %lld everywhere.
long long Long(std::int64_t value) { return static_cast<long long>(value); }

// A colour of the game's palette as CSS writes it.
std::string Colour(int attribute) {
  // Two hex digits for each channel, so red 170, green 85 and blue 0 become #aa5500.
  const RgbColor& rgb = kVgaPalette[static_cast<std::size_t>(attribute)];
  return Format("#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
}

// Lengths in the drawings, to a thousandth of a pixel.
std::string Length(double value) { return Format("%.3f", value); }

std::string Percent(double share) { return Format("%.1f%%", 100 * share); }

// The boss table's bars are this long at 100 %.
constexpr double kBarWidth = 160;
constexpr double kBarHeight = 14;

// One share as a bar from 0 with its interval as a line across it.
std::string ShareBar(const std::string& figure, const std::string& label, const Share& share) {
  // With no games to divide by there is no share to draw. The cell is still written, so that the
  // row keeps its columns.
  if (share.of == 0) return "<td>never met</td>";
  // The drawing is two pixels wider than the bar, and the bar starts at x 1, which leaves one
  // pixel free at either end.
  std::string svg = Format(
      "<td><svg class=\"share\" width=\"%s\" height=\"%s\" viewBox=\"0 0 %s %s\" role=\"img\" "
      "aria-label=\"%s: %s, 95%% interval %s to %s\">",
      Length(kBarWidth + 2).c_str(), Length(kBarHeight).c_str(), Length(kBarWidth + 2).c_str(),
      Length(kBarHeight).c_str(), MarkupText(label).c_str(), Percent(share.share).c_str(),
      Percent(share.interval.low).c_str(), Percent(share.interval.high).c_str());
  svg += Format(
      "<rect x=\"1\" y=\"0\" width=\"%s\" height=\"%s\" class=\"track\" "
      "data-figure=\"%s\"/>",
      Length(kBarWidth).c_str(), Length(kBarHeight).c_str(), (figure + "/track").c_str());
  // Two pixels of the track stay visible above and below the bar. A share of 0.25 makes it 40
  // pixels long. The data attributes carry the exact counts, which the rounded lengths no longer
  // show.
  svg += Format(
      "<rect x=\"1\" y=\"2\" width=\"%s\" height=\"%s\" class=\"bar\" data-figure=\"%s\" "
      "data-share=\"%lld/%lld\"/>",
      Length(share.share * kBarWidth).c_str(), Length(kBarHeight - 4).c_str(), figure.c_str(),
      Long(share.count), Long(share.of));
  // Drawn last, so it lies over both the track and the bar. An interval from 0.2 to 0.3 starts at
  // 1 + 32 = 33 and is 16 pixels long.
  svg += Format(
      "<rect x=\"%s\" y=\"6\" width=\"%s\" height=\"2\" class=\"interval\" data-figure=\"%s\" "
      "data-share=\"%lld/%lld\"/>",
      Length(1 + share.interval.low * kBarWidth).c_str(),
      Length((share.interval.high - share.interval.low) * kBarWidth).c_str(),
      (figure + "/interval").c_str(), Long(share.count), Long(share.of));
  return svg + "</svg></td>";
}

// Gives three cells in either case, because the table's head counts on three columns for each
// share.
std::string ShareCells(const Share& share) {
  if (share.of == 0) return R"(<td class="number">-</td><td class="number">-</td><td>-</td>)";
  return Format(R"(<td class="number">%lld</td><td class="number">%s</td><td>%s</td>)",
                Long(share.count), ShownPercent(share).c_str(),
                ShownInterval(share.interval).c_str());
}

// Each row has nine cells to match the head: the name, three for the met share, three for the
// beaten share and two bars. A column added to one needs its counterpart in the other.
std::string BossTable(const BalanceSummary& summary) {
  std::string html =
      "<table><caption>Each boss: the games that met it and that beat it, of all games, with "
      "95% Wilson intervals; the bars show the beaten shares, the white line across each its "
      "interval.</caption>\n<thead><tr><th scope=\"col\">Boss</th><th scope=\"col\">Met in</th>"
      "<th scope=\"col\">%</th><th scope=\"col\">95% interval</th><th scope=\"col\">Beaten "
      "in</th><th scope=\"col\">%</th><th scope=\"col\">95% interval</th><th "
      "scope=\"col\">Beaten, of all games</th><th scope=\"col\">Beaten, of the games that met "
      "it</th></tr></thead>\n<tbody>\n";
  for (std::size_t boss = 0; boss < summary.bosses.size(); ++boss) {
    const BossShares& shares = summary.bosses[boss];
    const std::string name(shares.name);
    // The index in the summary's list, not the name, makes the figure's key, so blanks or odd
    // characters in a name cannot get into it.
    const std::string figure = "boss/" + std::to_string(boss);
    html += "<tr><th scope=\"row\">" + MarkupText(name) + "</th>" + ShareCells(shares.met_share) +
            ShareCells(shares.beaten_share) +
            ShareBar(figure + "/beaten", name + " beaten, of all games", shares.beaten_share) +
            ShareBar(figure + "/beaten_when_met", name + " beaten, of the games that met it",
                     shares.beaten_when_met) +
            "</tr>\n";
  }
  return html + "</tbody></table>\n";
}

// The size of the plotting area alone. With the margins below, a chart is 56 + 640 + 10 = 706
// pixels wide and 10 + 160 + 34 = 204 high.
constexpr double kChartWidth = 640;
constexpr double kChartHeight = 160;
// Room for the axes' labels around the chart.
constexpr double kLeft = 56;
constexpr double kBottom = 34;
constexpr double kTop = 10;

// Leaves the svg element open; the chart functions add their shapes and close it themselves.
std::string ChartStart(const std::string& id, const std::string& label) {
  return Format(
      "<svg class=\"chart\" id=\"%s\" width=\"%s\" height=\"%s\" viewBox=\"0 0 %s %s\" "
      "role=\"img\" aria-label=\"%s\">",
      id.c_str(), Length(kLeft + kChartWidth + 10).c_str(),
      Length(kTop + kChartHeight + kBottom).c_str(), Length(kLeft + kChartWidth + 10).c_str(),
      Length(kTop + kChartHeight + kBottom).c_str(), MarkupText(label).c_str());
}

// The text is escaped here, so callers pass it plain. The anchor says which part of the text sits
// at x: "middle" centres it, "end" puts its right edge there.
std::string AxisText(double x, double y, const std::string& anchor, const std::string& text) {
  return Format(R"(<text x="%s" y="%s" text-anchor="%s">%s</text>)", Length(x).c_str(),
                Length(y).c_str(), anchor.c_str(), MarkupText(text).c_str());
}

// Bars of height count / most, one per value from the smallest to the
// largest (the values no game had are gaps).
std::string HistogramChart(const std::string& id, const std::string& what, const std::string& unit,
                           const Entries& entries) {
  std::string html = "<h3 id=\"" + id + "-title\">" + MarkupText(what) + "</h3>\n";
  if (entries.empty()) return html + "<p>No game to count.</p>\n";
  // Relies on the entries being sorted by value: the first and the last give the range, and a
  // value below the first would land left of the axis.
  const std::int64_t low = entries.front().first;
  const std::int64_t high = entries.back().first;
  std::int64_t most = 0;
  for (const auto& [value, times] : entries) most = std::max(most, times);
  // Both ends count, so values from 38 to 41 make four slots of 160 pixels. The added one also
  // keeps the divisor above zero when there is a single value, whose bar then fills the chart.
  const double width = kChartWidth / static_cast<double>(high - low + 1);
  html +=
      ChartStart(id, what + ": " + Format("%lld", Long(low)) + " to " + Format("%lld", Long(high)) +
                         " " + unit + ", at most " + Counted(most, "game") + " at one value");
  html += Format(R"(<line x1="%s" y1="%s" x2="%s" y2="%s" class="axis"/>)", Length(kLeft).c_str(),
                 Length(kTop + kChartHeight).c_str(), Length(kLeft + kChartWidth).c_str(),
                 Length(kTop + kChartHeight).c_str());
  for (const auto& [value, times] : entries) {
    // Scaled to the most frequent value, whose bar takes the full height, and not to the number of
    // games.
    const double height = static_cast<double>(times) / static_cast<double>(most) * kChartHeight;
    // SVG's y grows downwards, so a bar's top is the base line less its height: 5 games where the
    // most is 20 give a height of 40 and a y of 130. Half a pixel is left free between neighbours,
    // but with very many values a bar still keeps a width of half a pixel, so that it does not
    // vanish.
    html += Format(
        "<rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" class=\"bar\" data-figure=\"%s\" "
        "data-value=\"%lld\" data-count=\"%lld\" data-most=\"%lld\"><title>%lld %s: %s</title>"
        "</rect>",
        Length(kLeft + static_cast<double>(value - low) * width).c_str(),
        Length(kTop + kChartHeight - height).c_str(), Length(std::max(width - 0.5, 0.5)).c_str(),
        Length(height).c_str(), id.c_str(), Long(value), Long(times), Long(most), Long(value),
        MarkupText(unit).c_str(), Counted(times, "game").c_str());
  }
  const double below = kTop + kChartHeight + 16;
  // Only the two ends of the range are labelled, each centred under its bar. With a single value
  // both labels fall on the same spot and read the same.
  html += AxisText(kLeft + width / 2, below, "middle", Format("%lld", Long(low)));
  html += AxisText(kLeft + kChartWidth - width / 2, below, "middle", Format("%lld", Long(high)));
  html += AxisText(kLeft + kChartWidth / 2, below + 14, "middle", unit);
  html += AxisText(kLeft - 6, kTop + 10, "end", Format("%lld", Long(most)));
  html += AxisText(kLeft - 6, kTop + kChartHeight, "end", "0");
  return html + "</svg>\n";
}

// The share of games still going past each level, from all of them before
// the first level at which one ended.
std::string SurvivalChart(const BalanceSummary& summary) {
  const std::string id = "survival";
  std::string html = "<h3 id=\"survival-title\">Games still going past each level</h3>\n";
  const Entries& points = summary.still_going_past_level;
  // Also keeps the divisions by the number of games below from meeting a zero.
  if (points.empty() || summary.games == 0) return html + "<p>No game ended.</p>\n";
  // Starting one level before the first entry gives the curve room to begin at 100 %. It also
  // makes high - low at least 1, so the step stays finite with a single entry.
  const std::int64_t low = points.front().first - 1;
  const std::int64_t high = points.back().first;
  const double step = kChartWidth / static_cast<double>(high - low);
  const auto x = [&](std::int64_t level) {
    return kLeft + static_cast<double>(level - low) * step;
  };
  // Turns the share upside down for SVG: 1 lies at the top margin, 0 on the axis.
  const auto y = [&](double share) { return kTop + kChartHeight * (1 - share); };
  const double games = static_cast<double>(summary.games);
  html += ChartStart(id,
                     "The share of games still going past each level, from all of them "
                     "before level " +
                         std::to_string(low + 1) + " to " +
                         Percent(static_cast<double>(points.back().second) / games) +
                         " past level " + std::to_string(high));
  html += Format(R"(<line x1="%s" y1="%s" x2="%s" y2="%s" class="axis"/>)", Length(kLeft).c_str(),
                 Length(kTop + kChartHeight).c_str(), Length(kLeft + kChartWidth).c_str(),
                 Length(kTop + kChartHeight).c_str());
  // A step down at each level where games ended.
  std::string line = Length(x(low)) + "," + Length(y(1));
  // Each level adds two points at the same x, first at the old share and then at the new one,
  // which draws a flat run and a drop. If 8 of 10 games go on past the first level, the line runs
  // at y 10 up to it and falls there to y 42.
  double share = 1;
  for (const auto& [level, going] : points) {
    line += " " + Length(x(level)) + "," + Length(y(share));
    share = static_cast<double>(going) / games;
    line += " " + Length(x(level)) + "," + Length(y(share));
  }
  html += R"(<polyline class="curve" points=")" + line + R"("/>)";
  // A second pass, because SVG paints in document order and the dots should lie on top of the
  // curve. Their titles give the exact numbers on hovering.
  for (const auto& [level, going] : points) {
    const double part = static_cast<double>(going) / games;
    html += Format(
        "<circle cx=\"%s\" cy=\"%s\" r=\"3\" class=\"point\" data-figure=\"survival\" "
        "data-value=\"%lld\" data-count=\"%lld\" data-of=\"%lld\"><title>past level %lld: %s "
        "still going (%s)</title></circle>",
        Length(x(level)).c_str(), Length(y(part)).c_str(), Long(level), Long(going),
        Long(summary.games), Long(level), Counted(going, "game").c_str(), Percent(part).c_str());
  }
  const double below = kTop + kChartHeight + 16;
  html += AxisText(x(low), below, "middle", std::to_string(low));
  html += AxisText(x(high), below, "middle", std::to_string(high));
  html += AxisText(kLeft + kChartWidth / 2, below + 14, "middle", "level");
  html += AxisText(kLeft - 6, kTop + 10, "end", "100%");
  html += AxisText(kLeft - 6, kTop + kChartHeight, "end", "0%");
  return html + "</svg>\n";
}

// Order and precision of the selectors matter: the later h3 colour replaces the one shared by the
// headings, and ".chart .bar" outweighs ".bar", so bars in the charts differ from those in the
// boss table.
std::string Style() {
  return "body{background:" + Colour(0) + ";color:" + Colour(7) +
         ";font-family:monospace;font-size:15px;margin:0 auto;max-width:72em;padding:1em}"
         "h1,h2,h3{color:" +
         Colour(14) +
         ";font-weight:normal}h1{font-size:1.6em}h2{font-size:1.3em}"
         "h3{font-size:1.1em;color:" +
         Colour(11) +
         "}"
         "code,pre{color:" +
         Colour(15) +
         "}pre{white-space:pre-wrap}"
         "table{border-collapse:collapse;margin:1em 0}caption{text-align:left;padding:.3em 0}"
         "th,td{padding:.15em .5em;text-align:left;vertical-align:middle}tbody "
         "td{white-space:nowrap}thead th{color:" +
         Colour(15) + ";border-bottom:1px solid " + Colour(8) +
         "}"
         "td.number{text-align:right}tbody th{white-space:nowrap;color:" +
         Colour(15) +
         ";font-weight:normal}"
         "svg{display:block}svg text{fill:" +
         Colour(7) +
         ";font-family:monospace;font-size:12px}"
         ".track{fill:" +
         Colour(8) + "}.bar{fill:" + Colour(3) + "}.interval{fill:" + Colour(15) +
         "}.chart .bar{fill:" + Colour(11) + "}.axis{stroke:" + Colour(8) +
         "}.curve{fill:none;stroke:" + Colour(10) + ";stroke-width:2}.point{fill:" + Colour(10) +
         "}footer{border-top:1px solid " + Colour(8) + ";margin-top:2em;padding-top:.5em}";
}

}  // namespace

std::string FormatSummaryHtml(const BalanceSummary& summary, const ReportOrigin& origin) {
  // Named only for a run that does not start at game 0. The last number is inclusive: 50 games
  // from 100 on are games 100 to 149.
  const std::string range = summary.first_game == 0
                                ? ""
                                : Format(" (games %lld to %lld)", Long(summary.first_game),
                                         Long(summary.first_game + summary.games - 1));
  const std::string title =
      Format("Balance of %s from seed %llu%s", Counted(summary.games, "game").c_str(),
             static_cast<unsigned long long>(summary.seed), range.c_str());
  // The policy forbids the page to load anything, so a script, font or picture added later would
  // be blocked. The exception for inline styles is needed for the style element that follows.
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
      "'unsafe-inline'\">\n<title>" +
      MarkupText(title) + " - battle</title>\n<style>" + Style() +
      "</style>\n</head>\n<body>\n<header>\n<h1>" + MarkupText(title) + "</h1>\n";
  html += Format(
      "<p>At most %s a game. Ended: %lld of %lld games (%s%%, 95%% interval %s); still "
      "going: %lld, of which %lld can no longer end.</p>\n",
      Counted(summary.max_battles, "battle").c_str(), Long(summary.ended), Long(summary.games),
      ShownPercent(summary.ended_share).c_str(),
      ShownInterval(summary.ended_share.interval).c_str(), Long(summary.still_going),
      Long(summary.endless));
  html += "</header>\n<main>\n<h2>Bosses</h2>\n" + BossTable(summary);
  html += "<h2>Histograms</h2>\n<p>Of the games that ended, but the defeats: of all games.</p>\n";
  html += HistogramChart("final-level", "Final level", "level", summary.final_level_counts);
  html += HistogramChart("battles", "Battles per game", "battles", summary.battles_counts);
  html +=
      HistogramChart("minutes", "Minutes of watching per game", "minutes", summary.minutes_counts);
  html += HistogramChart("defeats", "Defeats below level 40 per game", "defeats",
                         summary.defeats_counts);
  html += "<h2>Survival</h2>\n" + SurvivalChart(summary);
  // The text report is repeated unchanged but for the escaping, and pre keeps its columns aligned.
  html += "<h2>The figures</h2>\n<pre>" + MarkupText(FormatSummaryText(summary)) + "</pre>\n";
  // The version and commit come from the origin and not from the running program, since a merge
  // may be made by another build than the one that played the games.
  html += "</main>\n<footer>\n<p>Made on " + MarkupText(origin.date) + " by <code>" +
          MarkupText(origin.command_line) + "</code>; the games played by battle-sim " +
          MarkupText(origin.build.version) + " (commit " + MarkupText(origin.build.commit) +
          ").</p>\n</footer>\n</body>\n</html>\n";
  return html;
}

// The result is plain text; FormatSummaryHtml escapes it for the page.
std::string ShownCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int index = 0; index < argc; ++index) {
    if (index > 0) line += ' ';
    line += PrintableText(ShellWord(argv[index]));
  }
  return line;
}

std::string DateNow() {
  // gmtime_r fills the caller's own struct, so no static buffer is shared with other threads, and
  // the local time zone plays no part.
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
  return text;
}

// On success status is left as it was, so the caller should go by the returned pointer.
std::unique_ptr<record::OutputFile> OpenReport(const std::string& path, bool overwrite,
                                               int& status) {
  record::OutputProblem problem;
  std::unique_ptr<record::OutputFile> file =
      record::OutputFile::Open(path, {overwrite, false}, problem);
  if (!file) {
    std::fprintf(stderr, "battle-sim: --report: %s\n", problem.message.c_str());
    status = problem.refused ? 2 : 1;
  }
  return file;
}

// The path serves only the message on stderr; the page goes to the stream of the file already
// open, and Commit decides whether the report counts as written.
bool FinishReport(record::OutputFile& file, const std::string& path, const std::string& page) {
  std::fwrite(page.data(), 1, page.size(), file.Stream());
  std::string error;
  if (!file.Commit(error)) {
    std::fprintf(stderr, "battle-sim: --report: %s: %s\n", ShownFileName(path).c_str(),
                 error.c_str());
    return false;
  }
  return true;
}

}  // namespace battle::sim
