// The Python module `kostrel`: a thin layer over kostrel::kostrel. It turns
// epochs into a C-ordered array of doubles, runs the library's own loop over
// them with the GIL released, lays the results out as NumPy arrays, and
// turns kostrel::error into kostrel.Error. Every value is the library's
// double, unchanged.

#include <kostrel/kostrel.h>
#include <kostrel/text.h>
#include <pybind11/eval.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "embedded_texts.h"
#include "series/field_names.h"
#include "series/epoch_column.h"
#include "series/packed_fields.h"

namespace py = pybind11;

namespace {

// kostrel.Error and numpy.asarray, kept for the life of the process (the
// interpreter may outlive any static destructor order, so never released).
py::handle error_type;
py::handle numpy_asarray;
py::handle masked_array_type;  // numpy.ma.MaskedArray

// A table of the library; it pickles as its source and its 7620 numbers,
// from which kostrel::make_table gives the same table, bit for bit.
struct py_table {
  kostrel::table table;
};

// Names as the file system gives them: a str is made into the system's
// bytes as os.fsencode does, and back as os.fsdecode does, so a name that
// is not UTF-8 (b"tab\xff.inp") round-trips through its surrogate escapes
// ("tab\udcff.inp") in Table.source, repr and pickles.
std::string fs_bytes(const py::str& name) {
  py::object bytes = py::reinterpret_steal<py::object>(PyUnicode_EncodeFSDefault(name.ptr()));
  if (!bytes) throw py::error_already_set();
  return std::string(PyBytes_AS_STRING(bytes.ptr()), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.ptr())));
}

py::str fs_text(const std::string& name) {
  PyObject* text = PyUnicode_DecodeFSDefaultAndSize(name.data(), static_cast<Py_ssize_t>(name.size()));
  if (!text) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

// The bundled made-up table, under the name of its file.
py_table bundled() {
  py::gil_scoped_release nogil;
  return {kostrel::parse_table(kostrel::python::bundled_table_text(), "SCH_coeff_J-41.inp")};
}

// A path as os.fspath gives it (str or bytes), as the file system's bytes.
// No file name holds a NUL: one is refused, shown where it is.
std::string path_bytes(const py::object& path) {
  py::object name = py::reinterpret_steal<py::object>(PyOS_FSPath(path.ptr()));
  if (!name) {
    PyErr_Clear();
    throw py::type_error("path must be a str, bytes or os.PathLike, or None for the bundled table, not " +
                         py::str(py::type::handle_of(path).attr("__name__")).cast<std::string>());
  }
  std::string bytes = PyBytes_Check(name.ptr()) ? std::string(name.cast<py::bytes>()) : fs_bytes(name);
  if (bytes.find('\0') != std::string::npos)
    throw py::value_error("path '" + kostrel::shown_text(bytes) +
                          "' holds a NUL byte (\\x00), which no file name can");
  return bytes;
}

// The file is read without the GIL; while the read waits (a FIFO without a
// writer, a slow pipe) the library asks about every 20 ms whether to stop,
// and a pending signal's exception (Ctrl+C: KeyboardInterrupt) ends the
// read, the file closed.
py_table load(const py::object& path) {
  if (path.is_none()) return bundled();
  std::filesystem::path name(path_bytes(path));
  auto signalled = [] {
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    return false;
  };
  py::gil_scoped_release nogil;
  return {kostrel::load_table(name, signalled)};
}

py_table parse(const std::string& text, const py::str& name) {
  std::string source = fs_bytes(name);
  py::gil_scoped_release nogil;
  return {kostrel::parse_table(text, source)};
}

std::string type_name(py::handle x) {
  return py::str(py::type::handle_of(x).attr("__name__")).cast<std::string>();
}

// Refuses what is not a real number; NumPy would otherwise turn a bool into
// 0 or 1 and drop the imaginary part of a complex number without a word.
// An array of Python objects is taken where each is a real number (an
// integer too large for int64, 10**30, makes one).
void check_real(const py::dtype& type) {
  char kind = type.kind();
  if (kind == 'f' || kind == 'i' || kind == 'u' || kind == 'O') return;
  const char* what = kind == 'b'                ? "booleans"
                     : kind == 'c'              ? "complex numbers"
                     : kind == 'U' || kind == 'S' ? "text"
                     : kind == 'M' || kind == 'm' ? "dates or times"
                                                  : "structured values";
  throw py::type_error(std::string("epochs must be real numbers, not ") + what + " (dtype " +
                       py::str(py::handle(type)).cast<std::string>() + ")");
}

// One object of an object array as a double: an integer (of Python or
// NumPy; beyond the doubles' range it is an infinity, outside the model
// like any other) or a float. Anything else, a bool too, is refused,
// naming its type and where it is.
double object_epoch(py::handle x, std::size_t k, bool single) {
  const std::string where = single ? "" : " (at index " + std::to_string(k) + ")";
  if (PyBool_Check(x.ptr()) || py::isinstance(x, py::module_::import("numpy").attr("bool_")))
    throw py::type_error("epochs must be real numbers, not booleans" + where);
  if (PyFloat_Check(x.ptr())) return PyFloat_AS_DOUBLE(x.ptr());
  if (PyIndex_Check(x.ptr())) {
    py::int_ n = py::reinterpret_steal<py::int_>(PyNumber_Index(x.ptr()));
    if (!n) throw py::error_already_set();
    double d = PyLong_AsDouble(n.ptr());
    if (d == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
      return py::int_(0) < n ? std::numeric_limits<double>::infinity()
                             : -std::numeric_limits<double>::infinity();
    }
    return d;
  }
  if (py::isinstance(x, py::module_::import("numpy").attr("floating"))) {
    double d = PyFloat_AsDouble(x.ptr());
    if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return d;
  }
  throw py::type_error("epochs must be real numbers, not " +
                       (x.is_none() ? std::string("None") : type_name(x)) + where);
}

// The epochs of a call, as one rule for every function that takes them:
// numpy.asarray of the argument (of a masked array, its data), which must
// hold real numbers, as C-ordered doubles. `given` keeps what was given,
// so that a message shows an integer epoch as the integer it is.
struct epoch_array {
  py::array given;
  py::array_t<double> values;
  py::object mask = py::none();  // a masked array's mask (numpy.ma.getmaskarray), or None
};

epoch_array epochs_of(py::handle epochs) {
  epoch_array a;
  py::object data = py::reinterpret_borrow<py::object>(epochs);
  if (py::isinstance(epochs, masked_array_type)) {
    py::module_ ma = py::module_::import("numpy.ma");
    a.mask = py::array_t<bool, py::array::c_style | py::array::forcecast>(ma.attr("getmaskarray")(epochs));
    data = ma.attr("getdata")(epochs);
  }
  a.given = numpy_asarray(data);
  check_real(a.given.dtype());
  const std::size_t n = static_cast<std::size_t>(a.given.size());
  const bool* masked = a.mask.is_none() ? nullptr : static_cast<const bool*>(py::array(a.mask).data());
  if (a.given.dtype().kind() == 'O') {
    std::vector<py::ssize_t> shape(a.given.shape(), a.given.shape() + a.given.ndim());
    a.values = py::array_t<double>(shape);
    double* out = a.values.mutable_data();
    py::list objects = a.given.attr("ravel")().attr("tolist")();  // the objects themselves
    for (std::size_t k = 0; k < n; ++k)
      out[k] = masked && masked[k] ? 0.0 : object_epoch(objects[k], k, a.given.ndim() == 0);
    return a;
  }
  a.values = py::array_t<double, py::array::c_style | py::array::forcecast>(a.given);
  if (masked) {
    // A copy, whose masked epochs are not evaluated: they hold 0 meanwhile.
    a.values = py::array_t<double>(a.values.attr("copy")());
    double* out = a.values.mutable_data();
    for (std::size_t k = 0; k < n; ++k)
      if (masked[k]) out[k] = 0.0;
  }
  return a;
}

bool all_in_model(std::span<const double> epochs) {
  for (double t : epochs)
    if (!kostrel::in_model(t)) return false;
  return true;
}

// None, or an integer of Python or NumPy (anything with __index__ but a
// bool) of at least 1.
unsigned thread_count(const py::object& threads) {
  if (threads.is_none()) return 0;  // one per processor
  if (PyBool_Check(threads.ptr()) || !PyIndex_Check(threads.ptr()))
    throw py::type_error("threads must be an integer or None, not " +
                         py::str(py::type::handle_of(threads).attr("__name__")).cast<std::string>());
  py::int_ index = py::reinterpret_steal<py::int_>(PyNumber_Index(threads.ptr()));
  if (!index) throw py::error_already_set();
  int overflow = 0;
  long long wanted = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  if (overflow < 0 || (overflow == 0 && wanted < 1))
    throw py::value_error("threads must be at least 1, not " + py::str(index).cast<std::string>());
  constexpr long long kMost = 1 << 16;  // far more than any machine's processors
  return static_cast<unsigned>(overflow > 0 || wanted > kMost ? kMost : wanted);
}

// The epochs of one call are evaluated in blocks of this many for each
// thread, the GIL taken between blocks to look for a pending signal, so
// that Ctrl+C stops a long call within a fraction of a second (a block is
// some tens of milliseconds of work).
constexpr std::size_t kSignalBlock = std::size_t{1} << 17;

// All epochs, block by block. Epochs that are not all in the model go
// through one library call over the whole array, whose error gives the
// first bad epoch and its index in the whole array; a pending signal ends
// the call with its exception (KeyboardInterrupt), the outputs dropped.
// An overflow in the computation (M6104, M6203) in the block from `begin`
// is the library's error with its index in the whole array.
void evaluate_blocks(const kostrel::table& t, std::span<const double> e, std::span<double> v,
                     std::span<double> r, unsigned threads) {
  constexpr std::size_t k9 = kostrel::coefficient_count;
  bool in_model;
  {
    py::gil_scoped_release nogil;
    in_model = all_in_model(e);
    if (!in_model) t.evaluate(e, v, r);
  }
  const std::size_t workers = kostrel::thread_count(threads);
  const std::size_t block = kSignalBlock * std::clamp<std::size_t>(workers, 1, 1024);
  for (std::size_t begin = 0; begin < e.size(); begin += block) {
    const std::size_t count = std::min(block, e.size() - begin);
    {
      py::gil_scoped_release nogil;
      try {
        t.evaluate(e.subspan(begin, count), v.subspan(k9 * begin, k9 * count),
                   r.subspan(k9 * begin, k9 * count), threads);
      } catch (const kostrel::epoch_error& failure) {
        throw kostrel::epoch_error(failure.code(), failure.what(), failure.epoch(), begin + failure.index(),
                                   failure.fault());
      }
    }
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  }
}

// The epoch at flat index k of what was given, as the message shows it:
// an integer (of an integer dtype, or a Python or NumPy integer in an
// object array) as that integer, any other as the shortest text of its
// double, as the library writes numbers.
std::string given_text(const epoch_array& a, std::size_t k, double epoch) {
  const char kind = a.given.dtype().kind();
  if (kind == 'i' || kind == 'u' || kind == 'O') {
    py::object x = a.given.attr("ravel")()[py::int_(k)];
    if (!PyBool_Check(x.ptr()) && PyIndex_Check(x.ptr()) && !PyFloat_Check(x.ptr()))
      return py::str(py::reinterpret_steal<py::object>(PyNumber_Index(x.ptr()))).cast<std::string>();
  }
  std::string text;
  kostrel::append_shortest(text, epoch);
  return text;
}

// A failing epoch, worded from the library's fields: the epoch as given,
// its index in C order over all axes (for an array), the fault.
//   "epoch 2000 at index 3 is outside 0..1900 AD"
//   "epoch 9223372036854775807 is outside 0..1900 AD"
//   "epoch nan at index 1 is not a number"
//   "tab.inp: at epoch 1500 at index 1 a result exceeds the largest double (M6104)"
//   "tab.inp: at epoch 1500 a square in the error formula exceeds the largest double (M6203)"
[[noreturn]] void fail_epoch(const kostrel::epoch_error& e, const epoch_array& a, const kostrel::table& t) {
  const bool bulk = a.values.ndim() != 0;
  const std::size_t k = bulk ? e.index() : 0;
  const std::string at =
      "epoch " + given_text(a, k, e.epoch()) + (bulk ? " at index " + std::to_string(k) : "");
  std::string bound_a, bound_b;
  kostrel::append_shortest(bound_a, kostrel::first_epoch);
  kostrel::append_shortest(bound_b, kostrel::last_epoch);
  const std::string where = kostrel::shown_text(t.source(), std::string::npos) + ": at " + at;
  switch (e.fault()) {
    case kostrel::epoch_fault::outside_model:
      throw kostrel::error(e.code(), at + " is outside " + bound_a + ".." + bound_b + " AD");
    case kostrel::epoch_fault::not_a_number:
      throw kostrel::error(e.code(), at + " is not a number");
    case kostrel::epoch_fault::result_overflow:
      throw kostrel::error(e.code(), where + " a result exceeds the largest double (" + e.code() + ")");
    case kostrel::epoch_fault::square_overflow:
      throw kostrel::error(
          e.code(), where + " a square in the error formula exceeds the largest double (" + e.code() + ")");
  }
  throw e;
}

// The model at each epoch: values (gh) and errors (egh), in arrays of the
// epochs' shape plus a last axis of 9. A single epoch (a 0-d array) goes
// through the library's scalar evaluate, whose message names the epoch;
// an array goes through its bulk evaluate, whose message also names the
// index of the first bad epoch, counted in C order over all axes (the k
// of `numpy.asarray(epochs).flat[k]`). The epochs of a masked array that
// are masked are not evaluated: their rows are masked (and NaN beneath).
py::object evaluate(const py_table& self, py::handle epochs, const py::object& threads) {
  const unsigned workers = thread_count(threads);
  epoch_array a = epochs_of(epochs);
  const py::array_t<double>& in = a.values;

  std::vector<py::ssize_t> shape(in.shape(), in.shape() + in.ndim());
  shape.push_back(kostrel::coefficient_count);
  py::array_t<double> gh(shape);
  py::array_t<double> egh(shape);
  const std::size_t n = static_cast<std::size_t>(in.size());
  const std::size_t m = n * kostrel::coefficient_count;
  try {
    if (in.ndim() == 0) {
      if (a.mask.is_none() || !*static_cast<const bool*>(py::array(a.mask).data())) {
        kostrel::coefficients c = self.table.evaluate(*in.data());
        std::copy(c.values.begin(), c.values.end(), gh.mutable_data());
        std::copy(c.errors.begin(), c.errors.end(), egh.mutable_data());
      }
    } else if (n > 0) {
      std::span<const double> e(in.data(), n);
      std::span<double> v(gh.mutable_data(), m);
      std::span<double> r(egh.mutable_data(), m);
      evaluate_blocks(self.table, e, v, r, workers);
    }
  } catch (const kostrel::epoch_error& e) {
    fail_epoch(e, a, self.table);
  }
  if (a.mask.is_none()) return py::make_tuple(std::move(gh), std::move(egh));

  const bool* masked = static_cast<const bool*>(py::array(a.mask).data());
  double* values = gh.mutable_data();
  double* errors = egh.mutable_data();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t k = 0; k < n; ++k)
    if (masked[k])
      for (std::size_t j = 0; j < kostrel::coefficient_count; ++j)
        values[k * kostrel::coefficient_count + j] = errors[k * kostrel::coefficient_count + j] = nan;
  py::module_ numpy = py::module_::import("numpy");
  py::object rows = numpy.attr("repeat")(numpy.attr("expand_dims")(a.mask, -1), kostrel::coefficient_count,
                                         py::arg("axis") = -1);
  py::module_ ma = py::module_::import("numpy.ma");
  return py::make_tuple(ma.attr("masked_array")(gh, py::arg("mask") = rows),
                        ma.attr("masked_array")(egh, py::arg("mask") = rows.attr("copy")()));
}

// The epochs as evaluate takes them, as doubles (masked ones NaN), for
// the epoch column of kostrel.dataframe.
py::array_t<double> epoch_values(py::handle epochs) {
  epoch_array a = epochs_of(epochs);
  if (a.mask.is_none()) return a.values;
  py::array_t<double> out(a.values.attr("copy")());
  const bool* masked = static_cast<const bool*>(py::array(a.mask).data());
  double* e = out.mutable_data();
  for (py::ssize_t k = 0; k < out.size(); ++k)
    if (masked[k]) e[k] = std::numeric_limits<double>::quiet_NaN();
  return out;
}

// The report for one epoch, taken by evaluate's rule and a single number
// (a 0-d array).
py::bytes report(const py_table& t, py::handle epoch) {
  epoch_array a = epochs_of(epoch);
  if (!a.mask.is_none() || a.values.ndim() != 0)
    throw py::type_error(
        "epoch must be a single number, not " +
        (a.mask.is_none() ? std::string("an array of shape ") : std::string("a masked array of shape ")) +
        py::str(a.given.attr("shape")).cast<std::string>());
  try {
    return py::bytes(kostrel::report(t.table, *a.values.data()));
  } catch (const kostrel::epoch_error& e) {
    fail_epoch(e, a, t.table);
  }
}

// A sample table's columns by the series library's rules, for
// kostrel.samples: the place of the epoch column `column` among `names`
// (None where none is it), whether two are it, and the output names of the
// others, beside the model's columns, and whether they are numbered
// (field_names: "id, age, id" by "age" gives "id_1", "id_2"). Names are
// UTF-8 bytes.
py::tuple sample_columns(const std::vector<std::string>& names, const std::string& column) {
  kostrel::series::packed_fields header;
  for (const std::string& name : names) header.append(name);
  const kostrel::series::column_place found = kostrel::series::find_column(header, column);
  py::list output;
  bool numbered = false;
  if (found.place && !found.twice) {
    kostrel::series::packed_fields others;
    for (std::size_t k = 0; k < names.size(); ++k)
      if (k != *found.place) others.append(names[k]);
    kostrel::series::field_names shown(others);
    numbered = shown.numbered();
    for (const std::string& name : shown) output.append(py::bytes(name));
  }
  return py::make_tuple(found.place ? py::object(py::int_(*found.place)) : py::object(py::none()),
                        found.twice, numbered, output);
}

// The 7620 numbers as a read-only (381, 20) view that keeps the table alive.
py::array values_view(py::object self) {
  const py_table& t = self.cast<const py_table&>();
  py::array_t<double> view({static_cast<py::ssize_t>(kostrel::table_rows),
                            static_cast<py::ssize_t>(kostrel::row_values)},
                           t.table.values().data(), self);
  view.attr("setflags")(py::arg("write") = false);
  return view;
}

// <kostrel.Table from 'SCH_coeff_J-41.inp', 381 rows, demonstration table>
// for the bundled made-up table, without the last part for any other.
std::string table_repr(const py_table& t) {
  std::string text = "<kostrel.Table from " + py::repr(fs_text(t.table.source())).cast<std::string>() + ", " +
                     std::to_string(kostrel::table_rows) + " rows";
  if (t.table.demonstration()) text += ", demonstration table";
  return text + ">";
}

// A table pickles as its source and its numbers as table::bytes() gives
// them (8 little-endian bytes each, whatever the machine); unpickling makes
// the table from them (kostrel::table_from_bytes), through a function of
// the module (Table itself has no constructor). Nothing is read or parsed
// again. Every protocol gets this, and so does __reduce__.
py::tuple reduce(const py_table& t) {
  py::object rebuild = py::module_::import("kostrel").attr("_table_from_pickle");
  return py::make_tuple(rebuild, py::make_tuple(fs_text(t.table.source()), py::bytes(t.table.bytes())));
}

py_table from_pickle(const py::str& source, const py::bytes& numbers) {
  return {kostrel::table_from_bytes(std::string_view(numbers), fs_bytes(source))};
}

// Table.__new__: a built-in method of the type itself, as int.__new__ is,
// that refuses. pickle's fallback for protocols 0 and 1 (copyreg._reduce_ex,
// reached through object.__reduce__) then stops at Table with a TypeError,
// instead of making pybind11's base object from the table, which ends the
// process.
PyObject* refuse_new(PyObject*, PyObject*, PyObject*) {
  PyErr_SetString(PyExc_TypeError, "kostrel.Table objects are made by kostrel.load_table and kostrel.parse_table");
  return nullptr;
}

PyMethodDef refuse_new_def = {"__new__", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(refuse_new)),
                              METH_VARARGS | METH_KEYWORDS,
                              "Refused: tables are made by kostrel.load_table and kostrel.parse_table."};

// The message is UTF-8, but a name in it may hold other bytes: those come
// as surrogate escapes, as os.fsdecode gives them.
void raise_error(const kostrel::error& e) {
  std::string_view what = e.what();
  py::object message = py::reinterpret_steal<py::object>(
      PyUnicode_DecodeUTF8(what.data(), static_cast<Py_ssize_t>(what.size()), "surrogateescape"));
  if (!message) throw py::error_already_set();
  py::object err = py::reinterpret_borrow<py::object>(error_type)(message);
  err.attr("code") = e.code();
  PyErr_SetObject(error_type.ptr(), err.ptr());
}

void add_error_type(py::module_& m) {
  error_type = PyErr_NewExceptionWithDoc(
      "kostrel.Error",
      "A table that cannot be read or an epoch outside the model.\n\n"
      "code: the condition's number as text, as the kostrel program reports it\n"
      "  (\"F6103\" invalid number, \"F6501\" the table ended early, \"F6416\" file not found,\n"
      "  \"M6104\" overflow in the computation, ...), or \"E0001\" for an epoch outside\n"
      "  0..1900 AD or not a number.\n"
      "str(error): the library's message, e.g. \"SCH_coeff_J-41.inp:12:31: invalid number 'abc'\".",
      PyExc_ValueError, nullptr);
  if (!error_type) throw py::error_already_set();
  py::setattr(error_type, "code", py::none());
  m.attr("Error") = error_type;
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const kostrel::error& e) {
      raise_error(e);
    }
  });
}

const char* const module_doc = R"(The regional archaeomagnetic field model KOSTREL.J-41 for Europe, 0..1900 AD.

Load the model's coefficient table once, then evaluate the nine Gauss
coefficients up to degree 2 (nT) and their 95% errors (nT) at any epochs
in years AD:

    import numpy as np, kostrel
    t = kostrel.load_table("SCH_coeff_J-41.inp")
    gh, egh = t.evaluate(1502.5)                     # two arrays of shape (9,)
    gh, egh = t.evaluate(np.arange(0, 1900.5, 0.5))  # two arrays of shape (3801, 9)
    dict(zip(kostrel.COEFFICIENT_NAMES, gh[0]))

The values are the same doubles, bit for bit, as those the kostrel program
prints from. Failures raise kostrel.Error, a ValueError with a `code`.)";

const char* const load_table_doc = R"(load_table(path: str | bytes | os.PathLike | None = None) -> Table

Reads a coefficient table file with the kostrel program's rules, up to the
line of its 7620th number and no further. A missing file raises
kostrel.Error with code "F6416"; nothing is created. A FIFO is read like a
file: opening one that has no writer waits for a writer, and Ctrl+C stops
the wait (KeyboardInterrupt). A name holding a NUL raises ValueError.
Without a path (None): the bundled made-up table SCH_coeff_J-41.inp, built
into the module.)";

const char* const parse_table_doc = R"(parse_table(text: str | bytes, name: str = '<text>') -> Table

Reads a coefficient table from its text (a str is read as its UTF-8 bytes);
`name` stands for the source in messages ("<text>:12:31: invalid number 'abc'")
and in Table.source.)";

const char* const parse_number_doc = R"(parse_number(text: str | bytes) -> float

One number read with the kostrel program's own syntax and conversion, those
of its table and of the number in an epoch typed at its prompt: "1502.5",
"1.5d3" and "1.5+3" (1500), "5-1" (0.5). So an epoch written as text gives
the program's double, which for an inexact text may differ in the last bit
from float(text). The whole text is the number: blanks, separators and
repeat counts are refused (" 1502.5 ", "2*1250"). Raises kostrel.Error
(F6103 not a number, F6102 beyond the double range).)";

const char* const table_doc = R"(The model's coefficient table: 381 rows of 20 numbers, row i (from 1) at
5*(i-1) AD. Made by load_table or parse_table; immutable; picklable (the
pickle holds the source and each number's 8 bytes, little-endian, on every
machine). repr says "demonstration table" for the bundled made-up table.)";

const char* const evaluate_doc =
    R"(evaluate(self, epochs: ArrayLike, *, threads: int | None = None) -> tuple[numpy.ndarray, numpy.ndarray]

The model at `epochs` (years AD, 0..1900): a number, or an array-like of
any shape of real numbers (any integer or floating dtype, any strides).
Returns (gh, egh), two float64 arrays of the epochs' shape plus a last
axis of 9: the coefficients g00 g10 g11 h11 g20 g21 h21 g22 h22 (nT) and
their 95% errors (nT). An empty array gives empty results.

An epoch outside 0..1900 AD or NaN raises kostrel.Error (code "E0001")
for the whole call; for an array the message names the first bad epoch and
its index k in C order over all axes, so that numpy.asarray(epochs).flat[k]
is that epoch; an overflow in the computation (code "M6104" or "M6203")
names the first epoch that overflows and its index likewise. An epoch
given as an integer is named as that integer. Booleans, complex numbers,
text and objects other than numbers raise TypeError. A masked array's
masked epochs are not evaluated: the results are then masked arrays, with
those rows masked.
The loop over an array runs in C++ with the GIL released, cut into chunks
of at least 8192 epochs on up to `threads` threads (None: one per processor
this process may use); the results do not depend on the number of threads.
threads must be an integer (TypeError otherwise) of at least 1 (ValueError).
Ctrl+C (KeyboardInterrupt) stops a long call within a fraction of a second;
its results are then dropped.)";

const char* const report_doc = R"(report(table: Table, epoch: float) -> bytes

The kostrel program's report file "coeff_kostrel.j-41.dat" for `epoch`
(years AD, 0..1900) on `table`: its 22 lines, CR LF each, byte for byte as
the program writes them. An epoch outside 0..1900 AD or NaN raises
kostrel.Error (code "E0001"), an overflow M6203 or M6104.)";

}  // namespace

PYBIND11_MODULE(kostrel, m) {
  py::options options;
  options.disable_function_signatures();
  m.doc() = module_doc;
  // Another interpreter than the one the module was built for may find it
  // on its path without having NumPy: say so, instead of a bare failure.
  py::module_ numpy;
  try {
    numpy = py::module_::import("numpy");
  } catch (py::error_already_set& e) {
    std::string interpreter = py::str(py::module_::import("sys").attr("executable"));
    throw py::import_error("kostrel needs NumPy, which " + interpreter + " cannot import (" + e.what() +
                           "); the module was built for " KOSTREL_BUILT_FOR);
  }
  numpy_asarray = py::object(numpy.attr("asarray")).release();
  masked_array_type = py::object(py::module_::import("numpy.ma").attr("MaskedArray")).release();
  add_error_type(m);

  m.attr("__version__") = std::string(kostrel::version());
  py::tuple names(kostrel::coefficient_count);
  for (std::size_t i = 0; i < kostrel::coefficient_count; ++i)
    names[i] = py::str(kostrel::coefficient_names[i].data(), kostrel::coefficient_names[i].size());
  m.attr("COEFFICIENT_NAMES") = names;
  m.attr("FIRST_EPOCH") = kostrel::first_epoch;
  m.attr("LAST_EPOCH") = kostrel::last_epoch;

  py::class_<py_table> table_class(m, "Table", table_doc);
  table_class
      .def("evaluate", &evaluate, py::arg("epochs"), py::kw_only(), py::arg("threads") = py::none(),
           evaluate_doc)
      .def_property_readonly(
          "source", [](const py_table& t) { return fs_text(t.table.source()); },
          "The file name given to load_table (as os.fsdecode gives it), or the name given to parse_table.")
      .def_property_readonly(
          "demonstration", [](const py_table& t) { return t.table.demonstration(); },
          "True when the numbers are, bit for bit, those of the bundled table SCH_coeff_J-41.inp:\n"
          "made-up numbers for trying the software, not the model.")
      .def_property_readonly(
          "rows", [](const py_table&) { return kostrel::table_rows; }, "The number of rows: 381.")
      .def_property_readonly("values", &values_view,
                             "All 7620 numbers as read, a read-only float64 array of shape (381, 20).")
      .def("__repr__", &table_repr)
      .def("__copy__", [](py::object self) { return self; })
      .def("__deepcopy__", [](py::object self, py::handle) { return self; }, py::arg("memo"))
      .def("__reduce_ex__", [](const py_table& t, int) { return reduce(t); }, py::arg("protocol"))
      .def("__reduce__", &reduce);
  // A table is made only by load_table, parse_table and unpickling: an
  // object made by Table.__new__ alone would hold no table.
  py::object refusing_new =
      py::reinterpret_steal<py::object>(PyCFunction_NewEx(&refuse_new_def, table_class.ptr(), nullptr));
  if (!refusing_new) throw py::error_already_set();
  table_class.attr("__new__") = refusing_new;
  // The rebuilding function is a Python function of the module, so that
  // pickle can name it (a compiled function of the module cannot be).
  m.def("_rebuild_table", &from_pickle, py::arg("source"), py::arg("numbers"));
  py::exec(R"(
def _table_from_pickle(source, numbers):
    """Rebuilds a pickled table from its source and numbers (used by pickle)."""
    return _rebuild_table(source, numbers)
)", m.attr("__dict__"));

  m.def("_sample_columns", &sample_columns, py::arg("names"), py::arg("column"));
  m.def("_epoch_values", &epoch_values, py::arg("epochs"));
  // The functions over pandas and matplotlib, written in Python.
  std::string_view frames = kostrel::python::frames_source();
  py::module_ builtins = py::module_::import("builtins");
  builtins.attr("exec")(
      builtins.attr("compile")(py::bytes(frames.data(), frames.size()), "kostrel_frames.py", "exec"),
      m.attr("__dict__"));
  m.def("load_table", &load, py::arg("path") = py::none(), load_table_doc);
  m.def("parse_table", &parse, py::arg("text"), py::arg("name") = "<text>", parse_table_doc);
  m.def("report", &report, py::arg("table"), py::arg("epoch"), report_doc);
  m.def("parse_number", [](const std::string& text) { return kostrel::parse_number(text); }, py::arg("text"),
        parse_number_doc);
}
