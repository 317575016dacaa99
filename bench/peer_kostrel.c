/* The same run as kostrel, written the plain C way, as the yardstick of
 * bench/callgrind_compare.sh: the epoch from standard input (fgets and
 * strtod, asked again while outside 0..1900), the 7620 numbers of
 * SCH_coeff_J-41.inp with peer_number (strtod, or std::from_chars when
 * linked with bench/peer_from_chars.cc), the same interpolation and derivation in
 * double arithmetic, and the same 22-line report written with snprintf and
 * fputs to coeff_kostrel.j-41.dat. The console bytes are those of kostrel
 * with standard output redirected.
 *
 * It is a yardstick, not a second implementation: its fields use printf's
 * rounding of the binary value, which can differ from kostrel's in the last
 * decimal for a value next to a decimal tie, and it knows none of kostrel's
 * number syntax beyond what strtod reads. Errors end it with status 1.
 *
 * Build: gcc -O2 -ffp-contract=off bench/peer_kostrel.c -o peer_kostrel -lm
 *   or, with from_chars: gcc -c -O2 -ffp-contract=off -DPEER_FROM_CHARS
 *   bench/peer_kostrel.c; g++ -O2 -std=c++20 peer_kostrel.o
 *   bench/peer_from_chars.cc -o peer_kostrel
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define ROWS 381
#define COLS 20

static double table[ROWS * COLS];
static char table_text[1 << 20];
static int line_open;

static void console_line(const char *text) {
  if (line_open) fputs("\r\n", stdout);
  fputs(text, stdout);
  line_open = 1;
}

/* A fixed-point field of width w with d decimals: no digit before the point
 * of a value below 1, no sign on a value shown as zero, w asterisks when it
 * does not fit; d = 0 shows the point. */
static void field(char *out, double x, int w, int d) {
  char text[64];
  char *p = text;
  int n = snprintf(text, sizeof text, "%.*f", d, x);
  if (text[0] == '-' && strspn(text + 1, "0.") == strlen(text + 1)) p = text + 1, n--;
  if (d > 0) {
    char *zero = p[0] == '-' ? p + 1 : p;
    if (zero[0] == '0' && zero[1] == '.') memmove(zero, zero + 1, strlen(zero)), n--;
  } else {
    p[n++] = '.';
    p[n] = '\0';
  }
  if (n > w) {
    memset(out, '*', (size_t)w);
    out[w] = '\0';
  } else {
    snprintf(out, (size_t)w + 1, "%*s", w, p);
  }
}

static void record(FILE *f, const char *text) {
  fputs(text, f);
  fputs("\r\n", f);
}

static void coefficient_line(FILE *f, int k, int m, const double *v, int count) {
  char line[128], part[32];
  int widths[6] = {12, 12, 12, 12, 0, 0};
  line[0] = '\0';
  field(part, k, 5, 0), strcat(line, part);
  field(part, m, 5, 0), strcat(line, part);
  if (count == 2) widths[1] = 24; /* m = 0: the error ends under "egkm" */
  for (int i = 0; i < count; i++) field(part, v[i], widths[i], 4), strcat(line, part);
  record(f, line);
}

static double ask_epoch(void) {
  static const char *banner[] = {
      "            ** KOSTREL.J-41 **",
      "Directional and Intensity Archaeomagnetic Prediction",
      "             for Europe            ",
      "         for the last 2000 years",
      " ",
      "       ** SCH Gauss Coefficients **",
      "      Time : 0 to 1900 AD (years)",
      " ",
  };
  char line[256];
  double time = 0;
  for (size_t i = 0; i < sizeof banner / sizeof banner[0]; i++) console_line(banner[i]);
  for (;;) {
    console_line("Give Time (0 to 1900 AD):");
    for (;;) {
      char *end;
      if (fgets(line, sizeof line, stdin) == NULL) exit(1);
      time = strtod(line, &end);
      if (end != line) break;
    }
    console_line(" ");
    if (time >= 0 && time <= 1900) return time;
    console_line("Time is between 0 and 1900 AD");
  }
}

/* One number of the table at p, its end in *end (p when there is none).
 * Neither strtod nor from_chars knows the exponent letters D and d of
 * Fortran output: where a number stops at one, the letter is rewritten as
 * e and the number read again, so only such numbers pay for it. */
#ifdef PEER_FROM_CHARS
double peer_parse(const char *p, const char *last, const char **end);
#else
static double peer_parse(const char *p, const char *last, const char **end) {
  (void)last;
  char *e;
  double v = strtod(p, &e);
  *end = e;
  return v;
}
#endif

static double peer_number(char *p, const char *last, char **end) {
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') p++;
  const char *e;
  double v = peer_parse(p, last, &e);
  if (e != p && (*e == 'D' || *e == 'd')) {
    *(char *)e = 'e';
    v = peer_parse(p, last, &e);
  }
  *end = (char *)e;
  return v;
}

static void load_table(void) {
  FILE *f = fopen("SCH_coeff_J-41.inp", "rb");
  if (f == NULL) exit(1);
  size_t n = fread(table_text, 1, sizeof table_text - 1, f);
  fclose(f);
  table_text[n] = '\0';
  char *p = table_text;
  for (int i = 0; i < ROWS * COLS; i++) {
    char *end;
    table[i] = peer_number(p, table_text + n, &end);
    if (end == p) exit(1);
    p = end;
  }
}

int main(void) {
  static const char *header[] = {
      "      KOSTREL.J-41 Regional Archaeomagnetic Model",
      "          for Europe for the last 2000 years",
      " ",
      "[Ref] Placeholder, A. and Example, B. (2000)",
      "      A placeholder citation for the regional archaeomagnetic",
      "      field model of this report",
      "      Journal of Example Studies, 1(1), 1-10",
      "      doi:10.5555/placeholder.kostrel.j41",
      " ",
      " ",
  };
  FILE *report = fopen("coeff_kostrel.j-41.dat", "wb");
  if (report == NULL) return 1;
  for (size_t i = 0; i < sizeof header / sizeof header[0]; i++) record(report, header[i]);
  double time = ask_epoch();
  load_table();

  char part[32], line[64];
  field(part, time, 7, 1);
  snprintf(line, sizeof line, "Time: %sAD", part);
  record(report, line);
  record(report, " ");
  record(report, "                            *Errors at 95% of confidence");
  record(report, " ");
  record(report, " ");
  record(report, "   k    m          gkm         hkm        egkm        ehkm");

  /* Row position, lower row, blend; then gh and egh as kostrel does. */
  double row_pos = time / 5 + 1, c[COLS + 1], gh[10], egh[10];
  int r = row_pos >= ROWS ? ROWS : (int)floor(row_pos);
  const double *lower = table + (r - 1) * COLS, *upper = lower + COLS;
  for (int j = 1; j <= COLS; j++) {
    if (r == ROWS) {
      c[j] = lower[j - 1];
    } else {
      double d = upper[j - 1] - lower[j - 1];
      c[j] = (row_pos - r) * d + lower[j - 1];
    }
  }
  gh[1] = c[1];
  for (int i = 2; i <= 9; i++) gh[i] = -(c[i + 1] * c[1]);
  for (int i = 1; i <= 9; i++) {
    double p = (c[i + 1] * c[i + 1]) * (c[11] * c[11]);
    double q = (c[i + 11] * c[i + 11]) * (c[1] * c[1]);
    egh[i] = sqrt(p + q);
  }
  double v00[] = {gh[1], egh[1]}, v10[] = {gh[2], egh[2]}, v20[] = {gh[5], egh[5]};
  double v11[] = {gh[3], gh[4], egh[3], egh[4]}, v21[] = {gh[6], gh[7], egh[6], egh[7]};
  double v22[] = {gh[8], gh[9], egh[8], egh[9]};
  coefficient_line(report, 0, 0, v00, 2);
  coefficient_line(report, 1, 0, v10, 2);
  coefficient_line(report, 1, 1, v11, 4);
  coefficient_line(report, 2, 0, v20, 2);
  coefficient_line(report, 2, 1, v21, 4);
  coefficient_line(report, 2, 2, v22, 4);
  if (fclose(report) != 0) return 1;

  if (line_open) fputs("\r\n", stdout);
  fputs("Stop - Program terminated.\r\n\r\n", stdout);
  return 0;
}
