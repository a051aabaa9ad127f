// Computes the solar-term table of lunacore and writes it as C++ source.
//
//   solarterms [--output FILE]          the source text (to standard output without --output)
//   solarterms --instants               every term's TT and CST instant, for checking
//   solarterms --near-midnight SECONDS  the terms whose CST instant lies that close to midnight
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "solar_terms.h"
#include "table_source.h"

namespace {

using solarterms::TermEvent;

void printEvent(int year, int term, const TermEvent& e) {
    const int s = static_cast<int>(e.secondsIntoDay);
    std::printf("%d %2d %04d-%02d-%02d %02d:%02d:%02d.%03d CST  dT=%6.1fs  JDE=%.6f\n", year, term,
                e.date.year, e.date.month, e.date.day, s / 3600, s / 60 % 60, s % 60,
                static_cast<int>((e.secondsIntoDay - s) * 1000.0), e.deltaT, e.jde);
}

int listEvents(double withinSeconds) {
    for (int year = solarterms::kFirstYear; year <= solarterms::kLastYear; ++year) {
        for (int term = 0; term < solarterms::kTermsPerYear; ++term) {
            const TermEvent e = solarterms::termEvent(year, term);
            const double fromMidnight =
                e.secondsIntoDay < 43200.0 ? e.secondsIntoDay : 86400.0 - e.secondsIntoDay;
            if (fromMidnight <= withinSeconds) printEvent(year, term, e);
        }
    }
    return 0;
}

int writeSource(const std::string& path) {
    const std::string text = solarterms::termDaysSource(solarterms::termDayTable());
    if (path.empty()) {
        std::cout << text;
        return std::cout.good() ? 0 : 1;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::cerr << "solarterms: cannot write " << path << '\n';
        return 1;
    }
    return 0;
}

int usage() {
    std::cerr << "usage: solarterms [--output FILE | --instants | --near-midnight SECONDS]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 1) return writeSource({});
        const std::string_view option = argv[1];
        if (argc == 3 && option == "--output") return writeSource(argv[2]);
        if (argc == 2 && option == "--instants") return listEvents(86400.0);
        if (argc == 3 && option == "--near-midnight") return listEvents(std::stod(argv[2]));
        return usage();
    } catch (const std::exception& e) {
        std::cerr << "solarterms: " << e.what() << '\n';
        return 1;
    }
}
