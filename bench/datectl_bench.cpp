// The date controls' drawing: one frame of the year view with the day hook (the animations
// need under 8 ms a frame for 60 frames a second) and opening the picker's month calendar
// (under 30 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "QtUserDialogs.h"
#include "TQMVDatePicker.h"
#include "TQMVMonthCalendar.h"
#include "TXCalendar.h"
#include "guisupport/GuiFont.h"
#include "lunacore.h"

using namespace tessaly::datectl;

namespace {

// A hook that does what the main window's does: the day number and, on some days, a mark.
void DrawDay(TXCalendar&, QPainter& canvas, const QRect& cell, double date) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(static_cast<std::int64_t>(date), &y, &m, &d);
    if (d % 9 == 0) canvas.fillRect(cell.adjusted(1, 1, -1, -1), QColor(235, 120, 60));
    canvas.drawText(cell, Qt::AlignCenter, QString::number(d));
}

enum class Frame { Static, MidSlide, TwoWholeYears };

// A mid-slide frame shows parts of both years; boxes of half height show both years whole,
// about 730 hook calls.
void YearViewFrame(benchmark::State& state, Frame frame) {
    TXCalendar view;
    view.setFont(tessaly::SongFont(12));
    view.resize(900, 560);
    int calls = 0;
    view.OnYearDrawDayEvent = [&](TXCalendar& sender, QPainter& canvas, const QRect& cell,
                                  double date) {
        ++calls;
        DrawDay(sender, canvas, cell, date);
    };
    QPixmap surface(view.size());
    BoxSize box = view.Layout().Box();
    if (frame == Frame::TwoWholeYears) box.height /= 2;
    const int top =
        frame == Frame::MidSlide ? YearLayout::Margin - view.height() / 2 : YearLayout::Margin;
    for (auto _ : state) {
        QPainter painter(&surface);
        view.DrawFrame(painter, box, view.ViewCurrentYear(), top);
    }
    state.counters["hook_calls_per_frame"] =
        benchmark::Counter(double(calls) / double(state.iterations()));
}

void BM_YearViewStaticFrame(benchmark::State& state) {
    YearViewFrame(state, Frame::Static);
}
BENCHMARK(BM_YearViewStaticFrame)->Unit(benchmark::kMillisecond);

void BM_YearViewSlideFrame(benchmark::State& state) {
    YearViewFrame(state, Frame::MidSlide);
}
BENCHMARK(BM_YearViewSlideFrame)->Unit(benchmark::kMillisecond);

void BM_YearViewTwoYearsFrame(benchmark::State& state) {
    YearViewFrame(state, Frame::TwoWholeYears);
}
BENCHMARK(BM_YearViewTwoYearsFrame)->Unit(benchmark::kMillisecond);

// All twelve growing frames, as after a resize: the hook runs for every visible day each time.
void BM_YearViewGrowFrames(benchmark::State& state) {
    TXCalendar view;
    view.setFont(tessaly::SongFont(12));
    view.resize(900, 560);
    view.OnYearDrawDayEvent = DrawDay;
    QPixmap surface(view.size());
    const BoxSize box = view.Layout().Box();
    for (auto _ : state) {
        for (int frame = 1; frame <= TXCalendar::GrowFrames; ++frame) {
            const double t = double(frame) / TXCalendar::GrowFrames;
            QPainter painter(&surface);
            view.DrawFrame(painter, {box.width * (0.5 + t / 2), box.height * (0.5 + t / 2)},
                           view.ViewCurrentYear(), YearLayout::Margin);
        }
    }
}
BENCHMARK(BM_YearViewGrowFrames)->Unit(benchmark::kMillisecond);

// From the drop-down command to a painted calendar.
void BM_MonthCalendarOpen(benchmark::State& state) {
    QWidget form;
    tessaly::QtUserDialogs dialogs(&form);
    auto* picker = new TQMVDatePicker(dialogs, &form);
    form.setFont(tessaly::SongFont(13));
    form.resize(240, 60);
    form.show();
    picker->setFocus();
    picker->SetDate(static_cast<double>(EncodeDate(2023, 3, 22)));
    for (auto _ : state) {
        picker->DropDown();
        benchmark::DoNotOptimize(picker->Calendar()->grab());
        state.PauseTiming();
        picker->CloseUp(false);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MonthCalendarOpen)->Unit(benchmark::kMillisecond);

} // namespace
