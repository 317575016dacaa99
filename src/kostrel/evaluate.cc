// The model at an epoch, with the program's own computation.
#include <charconv>
#include <cmath>
#include <string>

#include "kostrel/table_data.h"
#include "core/gauss_coefficients.h"

namespace kostrel {
namespace {

std::string shortest(double x) {
  char text[32];
  auto r = std::to_chars(text, text + sizeof text, x);
  return std::string(text, r.ptr);
}

// An epoch read once; what is checked is what is computed from.

[[noreturn]] void fail_epoch(double epoch, std::string where) {
  std::string what = std::isnan(epoch) ? " is not a number" : " is outside 0..1900 AD";
  throw error("E0001", "epoch " + shortest(epoch) + where + what);
}

[[noreturn]] void fail_math(const table& t, double epoch, model::math_status st) {
  if (st == model::math_status::power_overflow)
    throw error("M6203", t.source() + ": at epoch " + shortest(epoch) +
                             " a square in the error formula exceeds the largest double (**: OVERFLOW error)");
  throw error("M6104", t.source() + ": at epoch " + shortest(epoch) +
                           " a result exceeds the largest double (floating-point error: overflow)");
}

// The computation of one epoch in range, into nine values and nine errors.
void compute(const table& t, const model::coef_table_type& values, double epoch, double* gh, double* egh) {
  model::gauss_coefficients g;
  model::math_status st = model::compute_gauss_coefficients(epoch, values, g);
  if (st != model::math_status::ok) fail_math(t, epoch, st);
  for (std::size_t i = 0; i < coefficient_count; ++i) {
    gh[i] = g.gh[i];
    egh[i] = g.egh[i];
  }
}

static_assert(coefficient_count == model::kGaussCount);

}  // namespace

coefficients table::evaluate(double epoch) const {
  if (!in_model(epoch)) fail_epoch(epoch, "");
  coefficients c;
  c.epoch = epoch;
  compute(*this, data_->values, epoch, c.values.data(), c.errors.data());
  return c;
}

void table::evaluate(std::span<const double> epochs, std::span<double> values,
                     std::span<double> errors) const {
  if (values.size() != epochs.size() * coefficient_count || errors.size() != epochs.size() * coefficient_count)
    throw error("E0003", "evaluate: " + std::to_string(epochs.size()) + " epochs need " +
                             std::to_string(epochs.size() * coefficient_count) + " values and errors");
  // The epochs may change under the call (another thread, a mapped file):
  // each is read once into a local, and what is checked is what is used.
  for (std::size_t k = 0; k < epochs.size(); ++k) {
    double epoch = epochs[k];
    if (!in_model(epoch)) fail_epoch(epoch, " at index " + std::to_string(k));
  }
  for (std::size_t k = 0; k < epochs.size(); ++k) {
    double epoch = epochs[k];
    if (!in_model(epoch)) fail_epoch(epoch, " at index " + std::to_string(k));
    compute(*this, data_->values, epoch, values.data() + k * coefficient_count,
            errors.data() + k * coefficient_count);
  }
}

coefficients evaluate(const table& t, double epoch) { return t.evaluate(epoch); }

}  // namespace kostrel
