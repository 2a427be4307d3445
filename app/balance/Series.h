#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tl::app
{

/// A run's time series as read back from its CSV: named columns of numbers, a row per sample.
struct Series
{
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;

    /// The index of the column `name`; -1 when there is none.
    int Column(std::string_view name) const;
    /// The value of column `name` in row `row`; 0 when the column is missing.
    double At(size_t row, std::string_view name) const;
};

/// A series or why it could not be read.
struct SeriesRead
{
    Series series;
    std::string error;

    bool Ok() const { return error.empty(); }
};

/// Parses CSV text written by the series sampler; `label` names it in errors. Every row must have
/// as many numbers as the header has names, and the time column must not go back.
SeriesRead ParseSeries(std::string_view text, std::string_view label);
SeriesRead ReadSeries(const std::filesystem::path& file);

} // namespace tl::app
