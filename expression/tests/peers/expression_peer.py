#!/usr/bin/env python3
"""A second evaluator of the expression language, written apart from the C++
engine, and a seeded generator of random expressions for differential tests.

    expression_peer.py generate --seed N --count M

prints M cases, one a line, each a text the generator made, two sets of
variable bindings and what evaluating the text under each set gives (the
second evaluation follows the first without compiling again):

    case <text> <bindings 1> <outcome 1> <bindings 2> <outcome 2> <python>

fields separated by tabs; <text> is the UTF-8 text in hex; bindings are
"name=kind:payload:stamp" joined by ";" (name in hex; kind d with the
double's 64 bits in hex, i an integer, s a string's bytes in hex, t a date in
nanoseconds, u unset), "-" for none. Outcomes:

    int N stamp | double BITS stamp | string HEX stamp | date N stamp | empty
    parse POSITION HEX          (the text does not compile)
    error KIND HEX              (KIND: MsgExcept, invalid_argument, ExcInvalidState)
    error format KIND           (a format text refused: bad_format_string,
                                 too_few_args, too_many_args)

<python> is the compiled expression as one fully parenthesised Python
expression over the functions of this file (V names a variable; Double,
Int, String and Date make constants), "-" when the compiled list is no single expression (a statement,
or operators short of operands). The peer evaluates it too and stops with
an error when it disagrees with its own stack evaluation.

The clock and the zone: --now pins the current time (nanoseconds since 1970
UTC; the foundation's clock reads local time), and the local zone is the TZ
of the environment, as it is for the engine.

A double is written as the 64 bits of its value in hex; every NaN is written
as 7ff8000000000000.

The vocabulary, the operators' and functions' rules and the generator's
productions sit in tables (VOCABULARY, BINARY_RULES, FUNCTIONS, PRODUCTIONS).
"""

import argparse
import calendar
import datetime
import math
import random
import re
import struct
import sys
import time

DOUBLE, INT, STRING, DATE = 0, 1, 2, 3
INT64_MIN = -(2 ** 63)
INT64_MAX = 2 ** 63 - 1
NSEC_PER_SEC = 10 ** 9


class ParseError(Exception):
    def __init__(self, position, message):
        super().__init__(message)
        self.position = position
        self.message = message


class EvalError(Exception):
    def __init__(self, kind, message):
        super().__init__(message)
        self.kind = kind
        self.message = message


class FormatRefused(Exception):
    """A format text the formatting library refuses, by the name of its refusal."""

    def __init__(self, kind):
        super().__init__(kind)
        self.kind = kind


class Unsupported(Exception):
    """A case this peer does not model; the generator drops it."""


def msg_except(text):
    return EvalError("MsgExcept", text)


def invalid_argument(text):
    return EvalError("invalid_argument", text)


def invalid_state():
    return EvalError("ExcInvalidState", "")


def wrap(value):
    """Two's complement in 64 bits."""
    return ((value + 2 ** 63) % 2 ** 64) - 2 ** 63


# ---- Number text, as the foundation reads it ----------------------------------------

C_SPACE = " \t\n\v\f\r"
NUMBER_START = re.compile(r"[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?")


def str_to_double(text, strict):
    """The longest start of the text (after blanks) that forms a decimal number;
    else -INF or +INF when the text holds "-inf" or "inf", else NaN, or with
    strict an error unless it holds "nan"."""
    if text == "":
        return 0.0
    match = NUMBER_START.match(text.lstrip(C_SPACE))
    if match:
        value = float(match.group(0))
        if not math.isinf(value):   # too large does not read
            return value
    lower = text.lower()
    if "-inf" in lower:
        return -math.inf
    if "inf" in lower:
        return math.inf
    if strict and "nan" not in lower:
        raise ValueError("invalid floating point conversion")
    return math.nan


def c_digits(text, base):
    """C's strtol/strtoul reading: blanks, a sign, for base 16 an optional 0x,
    digits of the base up to the first other character."""
    at = 0
    while at < len(text) and text[at] in C_SPACE:
        at += 1
    negative = False
    if at < len(text) and text[at] in "+-":
        negative = text[at] == "-"
        at += 1
    if base == 16 and text[at:at + 2].lower() == "0x" and at + 2 < len(text) and \
            text[at + 2] in "0123456789abcdefABCDEF":
        at += 2
    digits = ""
    valid = "0123456789abcdefghijklmnopqrstuvwxyz"[:base]
    while at < len(text) and text[at].lower() in valid and text[at].isascii():
        digits += text[at]
        at += 1
    return negative, (int(digits, base) if digits else None)


def strtoul32(text, base):
    negative, magnitude = c_digits(text, base)
    if magnitude is None:
        return 0
    if magnitude > 0xFFFFFFFF:
        return 0xFFFFFFFF
    return (-magnitude) % 2 ** 32 if negative else magnitude


def strtol32(text):
    negative, magnitude = c_digits(text, 10)
    if magnitude is None:
        return 0
    value = -magnitude if negative else magnitude
    return max(-2 ** 31, min(2 ** 31 - 1, value))


def format_g7(value):
    """A double as printf's "%.7G" writes it; INF, -INF, NAN."""
    if math.isnan(value):
        return "NAN"
    if math.isinf(value):
        return "INF" if value > 0 else "-INF"
    return "%.7G" % value


ZERO_DATE = datetime.datetime(1990, 1, 1)
ISO_DATE_TEXT = re.compile(r"(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?")
# Texts the date parser certainly cannot read.
NO_DATE_TEXTS = {"xyz", "no date"}


def date_fields(nanoseconds):
    """(datetime to the second, nanoseconds of the second) of a date."""
    seconds, fraction = divmod(nanoseconds, NSEC_PER_SEC)
    return ZERO_DATE + datetime.timedelta(seconds=seconds), fraction


def parse_date_text(data):
    """The date of a text in the form the engine writes dates in; other texts
    the date parser may read in ways this peer does not model."""
    text = data.split(b"\0")[0].decode("latin-1")
    match = ISO_DATE_TEXT.fullmatch(text)
    if match:
        y, mo, d, h, mi, sec = (int(g) for g in match.groups()[:6])
        if not (1 <= mo <= 12 and 1 <= d <= calendar.monthrange(y, mo)[1] and h < 24 and mi < 60 and sec < 60):
            raise Unsupported("date fields out of range")
        fraction = int((match.group(7) or "").ljust(9, "0"))
        moment = datetime.datetime(y, mo, d, h, mi, sec)
        delta = moment - ZERO_DATE
        return (delta.days * 86400 + delta.seconds) * NSEC_PER_SEC + fraction
    if text in NO_DATE_TEXTS:
        raise msg_except("Unknown date format")
    raise Unsupported("date text")


def date_text(nanoseconds):
    """"%Y-%m-%d %H:%M:%S" and, for a fraction of a second, a point and its
    digits without trailing zeros; 1990-01-01 is 0."""
    seconds, fraction = divmod(nanoseconds, NSEC_PER_SEC)
    moment = datetime.datetime(1990, 1, 1) + datetime.timedelta(seconds=seconds)
    if moment.year < 1900:
        # The foundation's date text writes years before 1900 as 1900.
        raise Unsupported("date text before 1900")
    text = moment.strftime("%Y-%m-%d %H:%M:%S")
    if fraction:
        text += "." + ("%09d" % fraction).rstrip("0")
    return text


# ---- Values ---------------------------------------------------------------------------------

class Value:
    """An operand: type, a double, an integer (also a date's nanoseconds), a
    byte string, a time stamp. Variables start unset."""

    def __init__(self, type_=DOUBLE, d=-1.0, i=0, s=b"", stamp=0, name=None):
        self.type, self.d, self.i, self.s, self.stamp = type_, d, i, s, stamp
        self.name = name          # set for variables
        self.is_set = name is None
        self.constant_name = None

    def is_variable(self):
        return self.name is not None

    def check(self):
        if not self.is_set:
            raise invalid_argument("variable value not set")

    def as_double(self):
        self.check()
        if self.type == DOUBLE:
            return self.d
        if self.type in (INT, DATE):
            return float(self.i)
        return str_to_double(self.s.decode("latin-1"), strict=False)

    def as_int(self):
        self.check()
        if self.type == DOUBLE:
            return -1 if not math.isfinite(self.d) else truncate(self.d)
        if self.type in (INT, DATE):
            return self.i
        return truncate(self.as_double())

    def as_str(self):
        self.check()
        if self.type == DOUBLE:
            return format_g7(self.d).encode()
        if self.type == INT:
            return str(self.i).encode()
        if self.type == DATE:
            return date_text(self.i).encode()
        return self.s

    def as_date(self):
        self.check()
        if self.type == DOUBLE:
            return truncate(self.d)
        if self.type in (INT, DATE):
            return self.i
        return parse_date_text(self.s)


def truncate(value):
    """Toward zero; the most negative integer when there is no 64-bit value."""
    if math.isfinite(value) and -2.0 ** 63 <= value < 2.0 ** 63:
        return int(value)
    return INT64_MIN


def result(type_, value, stamp):
    if type_ == DOUBLE:
        return Value(DOUBLE, d=value, stamp=stamp)
    if type_ == STRING:
        return Value(STRING, s=value, stamp=stamp)
    return Value(type_, i=value, stamp=stamp)


# ---- Tokens ----------------------------------------------------------------------------------

class Token:
    """kind: operand, operator, function, comma, left, right, semicolon."""

    def __init__(self, kind, name="", precedence=0, evaluate=None, value=None, runs_once=False, counts=False):
        self.kind, self.name, self.precedence = kind, name, precedence
        self.evaluate, self.value, self.runs_once = evaluate, value, runs_once
        self.counts = counts   # counts its arguments while it is compiled
        self.count = 0

    def is_operator(self):
        return self.kind in ("operator", "function", "comma")

    def on_left_paren(self):
        if self.counts:
            self.count = 1

    def on_comma(self):
        if self.counts:
            self.count += 1


def operand_token(value):
    return Token("operand", precedence=0xFFFF, value=value)


# ---- Operators ------------------------------------------------------------------------------

def either(l, r, type_):
    return l.type == type_ or r.type == type_


def later(l, r):
    return max(l.stamp, r.stamp)


def rule_add(l, r):
    if either(l, r, STRING):
        return result(STRING, l.as_str() + r.as_str(), later(l, r))
    if either(l, r, DOUBLE):
        return result(DOUBLE, l.as_double() + r.as_double(), later(l, r))
    if either(l, r, DATE):
        return result(DATE, wrap(l.as_date() + r.as_date()), later(l, r))
    return result(INT, wrap(l.as_int() + r.as_int()), later(l, r))


def rule_subtract(l, r):
    if either(l, r, DOUBLE):
        return result(DOUBLE, l.as_double() - r.as_double(), later(l, r))
    if either(l, r, DATE):
        return result(DATE, wrap(l.as_date() - r.as_date()), later(l, r))
    if either(l, r, INT):
        return result(INT, wrap(l.as_int() - r.as_int()), later(l, r))
    raise invalid_argument("invalid subtraction operand types")


def rule_multiply(l, r):
    if either(l, r, DOUBLE):
        return result(DOUBLE, l.as_double() * r.as_double(), later(l, r))
    if either(l, r, DATE):
        return result(DATE, wrap(l.as_date() * r.as_date()), later(l, r))
    if either(l, r, INT):
        return result(INT, wrap(l.as_int() * r.as_int()), later(l, r))
    return result(DOUBLE, l.as_double() * r.as_double(), later(l, r))


def divided_by_zero(dividend_is_zero):
    return math.nan if dividend_is_zero else math.inf


def rule_divide(l, r):
    stamp = later(l, r)
    if either(l, r, DOUBLE) or (l.type == STRING and r.type == STRING):
        divisor = r.as_double()
        if divisor == 0.0:
            return result(DOUBLE, divided_by_zero(l.as_double() == 0.0), stamp)
        return result(DOUBLE, l.as_double() / divisor, stamp)
    if either(l, r, DATE):
        if r.as_int() == 0:
            return result(DOUBLE, divided_by_zero(l.as_int() == 0), stamp)
        divisor = r.as_date()
        if divisor == 0:
            return result(DOUBLE, divided_by_zero(l.as_int() == 0), stamp)
        dividend = l.as_date()
        quotient = abs(dividend) // abs(divisor)
        return result(INT, wrap(quotient if (dividend < 0) == (divisor < 0) else -quotient), stamp)
    if r.as_int() == 0:
        return result(DOUBLE, divided_by_zero(l.as_int() == 0), stamp)
    return result(DOUBLE, l.as_double() / r.as_double(), stamp)


def c_fmod(x, y):
    if math.isnan(x) or math.isnan(y) or math.isinf(x) or y == 0:
        return math.nan
    return math.fmod(x, y)


def rule_modulo(l, r):
    stamp = later(l, r)
    if (r.type == DOUBLE and l.type in (DOUBLE, INT, DATE)) or (r.type == INT and l.type == DOUBLE):
        return result(DOUBLE, c_fmod(l.as_double(), r.as_double()), stamp)
    if r.type == INT and l.type in (INT, DATE):
        divisor, dividend = r.as_int(), l.as_int()
        if divisor == 0:
            return result(DOUBLE, math.nan, stamp)   # the engine's choice: as the double forms
        remainder = abs(dividend) % abs(divisor)
        return result(INT, wrap(-remainder if dividend < 0 else remainder), stamp)
    raise msg_except("Unsupported modulo operand type")


def is_odd_integer(y):
    return math.isfinite(y) and y == math.floor(y) and int(y) % 2 == 1


def c_pow(x, y):
    try:
        return math.pow(x, y)
    except OverflowError:
        return -math.inf if x < 0 and is_odd_integer(y) else math.inf
    except ValueError:
        if x == 0:
            return math.copysign(math.inf, x) if is_odd_integer(y) else math.inf
        return math.nan


def rule_power(l, r):
    return result(DOUBLE, c_pow(l.as_double(), r.as_double()), later(l, r))


def logic(combine, word):
    def rule(l, r):
        if word == "XOR" and either(l, r, STRING):
            raise msg_except("Incompatible XOR operand types")
        return result(INT, wrap(combine(l.as_int(), r.as_int())), later(l, r))
    return rule


def compare_at_decimals(a, b, places):
    """(order, unordered) at decimal places; beyond 64 bits the doubles decide."""
    if math.isnan(a) or math.isnan(b):
        return 0, math.isnan(a) != math.isnan(b)
    if math.isfinite(a) and math.isfinite(b):
        factor = 10.0 ** places

        def scaled(v):
            s = v * factor
            if math.isinf(s):
                return s
            return float(math.floor(s + 0.5) if v >= 0 else math.ceil(s - 0.5))

        sa, sb = scaled(a), scaled(b)
        if not all(-2.0 ** 63 <= s < 2.0 ** 63 for s in (sa, sb)):
            return (a > b) - (a < b), False
        return int(sa) - int(sb), False
    if a == b:
        return 0, False
    if math.isinf(a):
        return (1 if a > 0 else -1), False
    return (-1 if b > 0 else 1), False


def signed_upper(byte):
    """A byte as the C run time compares it: char is signed on the programs'
    first platform, and only ASCII letters change case."""
    if 0x61 <= byte <= 0x7A:
        byte -= 0x20
    return byte - 256 if byte >= 128 else byte


# Bytes in the order of signed_upper, as bytes that compare unsigned.
SIGNED_UPPER = bytes((signed_upper(b) + 128) for b in range(256))


def string_order(a, b):
    """-1, 0 or 1: the strings compared byte by byte as signed_upper values,
    a string that the other starts with being the smaller."""
    ua, ub = a.translate(SIGNED_UPPER), b.translate(SIGNED_UPPER)
    return (ua > ub) - (ua < ub)


def relation(holds, equality):
    def rule(l, r):
        stamp = later(l, r)
        if either(l, r, STRING):
            a, b = l.as_str(), r.as_str()
            if equality and len(a) != len(b):
                order = 1
            else:
                order = string_order(a, b)
            return result(INT, -1 if holds(order) else 0, stamp)
        if either(l, r, DOUBLE):
            order, unordered = compare_at_decimals(l.as_double(), r.as_double(), 7)
            truth = not unordered and holds(order)
            if equality:
                return result(INT, -1 if truth else 0, stamp)
            return result(DOUBLE, -1.0 if truth else 0.0, stamp)
        if either(l, r, DATE):
            a, b = l.as_date(), r.as_date()
        else:
            a, b = l.as_int(), r.as_int()
        return result(INT, -1 if holds((a > b) - (a < b)) else 0, stamp)
    return rule


def rule_negate(v):
    if v.type == DOUBLE:
        return result(DOUBLE, -v.as_double(), v.stamp)
    if v.type == INT:
        return result(INT, wrap(-v.as_int()), v.stamp)
    if v.type == DATE:
        return result(DATE, wrap(-v.as_date()), v.stamp)
    raise msg_except("Invalid negation operand")


def rule_not(v):
    if v.type == DOUBLE:
        d = v.as_double()
        return result(DOUBLE, float(~truncate(d)) if math.isfinite(d) else d, v.stamp)
    return result(INT, ~v.as_int(), v.stamp)


# Binary operators: word in the stack-size text, word in the syntax text, rule.
BINARY_RULES = {
    "+": ("addition", "addition", rule_add),
    "-": ("subtraction", "subtraction", rule_subtract),
    "*": ("multiplication", "multiplication", rule_multiply),
    "/": ("division", "division", rule_divide),
    "MOD": ("modulo", "modulo", rule_modulo),
    "^": ("Exponentiation", None, rule_power),
    "AND": ("AND", "AND", logic(lambda a, b: a & b, "AND")),
    "OR": ("OR", "OR", logic(lambda a, b: a | b, "OR")),
    "XOR": ("XOR", "XOR", logic(lambda a, b: a ^ b, "XOR")),
    "EQV": ("EQV", "EQV", logic(lambda a, b: ~(a ^ b), "EQV")),
    "IMP": ("IMP", None, logic(lambda a, b: ~a | b, "IMP")),
    "=": ("= operation", "=", relation(lambda o: o == 0, True)),
    "<>": ("<> operation", "<>", relation(lambda o: o != 0, True)),
    "<": ("< operation", "<", relation(lambda o: o < 0, False)),
    "<=": ("<= operation", "<=", relation(lambda o: o <= 0, False)),
    ">": ("> operation", ">", relation(lambda o: o > 0, False)),
    ">=": (">= operation", ">=", relation(lambda o: o >= 0, False)),
}

UNARY_RULES = {"(-)": ("negation", rule_negate), "NOT": ("NOT", rule_not)}


def binary_evaluator(name):
    stack_word, _syntax_word, rule = BINARY_RULES[name]

    def evaluate(stack, handler):
        if len(stack) < 2:
            raise msg_except("Unable to perform %s, stack size must be >= 2 to perform binary operations"
                             % stack_word)
        right, left = stack.pop(), stack.pop()
        left.check()
        right.check()
        stack.append(rule(left, right))
    return evaluate


def unary_evaluator(name):
    word, rule = UNARY_RULES[name]

    def evaluate(stack, handler):
        if not stack:
            raise msg_except("Unable to perform %s, stack size must be >= 1 to perform binary operations" % word)
        value = stack.pop()
        value.check()
        stack.append(rule(value))
    return evaluate


def evaluate_alias(stack, handler):
    usage = "Alias(alias_name, var_name) requires two variable names"
    if len(stack) < 2:
        raise msg_except(usage)
    replacement, alias = stack.pop(), stack.pop()
    if not alias.is_variable():
        raise msg_except(usage)
    for index, token in enumerate(handler.tokens):
        value = token.value
        if token.kind == "operand" and value.is_variable() and value is not replacement and \
                len(value.name) == len(alias.name) and value.name.upper() == alias.name.upper():
            handler.tokens[index] = operand_token(replacement)
            handler.forget(alias.name)


# ---- Functions ------------------------------------------------------------------------------
#
# Every function checks that the stack holds its arguments (else it fails
# with its stack text and leaves the stack alone), takes them off, the last
# on top, and pushes one result; a result of one argument carries that
# argument's stamp unless said otherwise.

# The engine's bound on a string result, which stands for the memory a
# result may take.
MAX_STRING_RESULT = 64 << 20
UNIX_SECONDS_AT_ZERO_DATE = 631152000
NOW = None   # nanoseconds since 1970 UTC, from --now


def take(stack, count, error):
    if len(stack) < count:
        raise error
    arguments = stack[len(stack) - count:]
    del stack[len(stack) - count:]
    return arguments


def stack_text(word, count):
    kind = {1: "unary", 2: "binary", 3: "tertiary"}[count]
    return msg_except("Unable to perform %s, stack size must be >= %d to perform %s operations" % (word, count, kind))


def type_of(value):
    value.check()
    return value.type


def later_of(values):
    return max(v.stamp for v in values)


# C's mathematical functions: domain errors give NaN, range errors infinities.

def c_math(function, x):
    try:
        return function(x)
    except ValueError:
        return math.nan


def c_exp(x):
    try:
        return math.exp(x)
    except OverflowError:
        return math.inf


def c_log(function, x):
    if x == 0:
        return -math.inf
    return c_math(function, x)


def c_sinh(x):
    try:
        return math.sinh(x)
    except OverflowError:
        return math.copysign(math.inf, x)


def c_cosh(x):
    try:
        return math.cosh(x)
    except OverflowError:
        return math.inf


def double_function(word, function):
    def evaluate(stack, handler):
        (x,) = take(stack, 1, stack_text(word, 1))
        stack.append(result(DOUBLE, function(x.as_double()), x.stamp))
    return evaluate


def refusing_strings(word, refusal, function):
    def evaluate(stack, handler):
        (x,) = take(stack, 1, stack_text(word, 1))
        if type_of(x) == STRING:
            raise msg_except(refusal)
        stack.append(result(DOUBLE, function(x.as_double()), x.stamp))
    return evaluate


def f_abs(stack, handler):
    (x,) = take(stack, 1, stack_text("ABS", 1))
    kind = type_of(x)
    if kind == STRING:
        raise msg_except("Incompatible abs operand type")
    if kind == DOUBLE:
        stack.append(result(DOUBLE, abs(x.d), x.stamp))
    else:
        stack.append(result(INT, wrap(abs(x.i)), x.stamp))


def f_sgn(stack, handler):
    (x,) = take(stack, 1, stack_text("SIGN", 1))
    kind = type_of(x)
    if kind == STRING:
        raise msg_except("Incompatible SIGN operand type")
    if kind == DOUBLE:
        stack.append(result(DOUBLE, 1.0 if x.d > 0 else -1.0 if x.d < 0 else 0.0, x.stamp))
    else:
        stack.append(result(INT, (x.i > 0) - (x.i < 0), x.stamp))


def whole(rounding):
    """A double rounded to a whole number, as a 64-bit integer."""
    def convert(value):
        return truncate(rounding(value)) if math.isfinite(value) else INT64_MIN
    return convert


def integer_function(word, convert, error=None):
    def evaluate(stack, handler):
        (x,) = take(stack, 1, error or stack_text(word, 1))
        stack.append(result(INT, convert(x.as_double()), x.stamp))
    return evaluate


def f_fix(stack, handler):
    (x,) = take(stack, 1, stack_text("FIX", 1))
    stack.append(result(INT, x.as_int(), x.stamp))


def f_frac(stack, handler):
    (x,) = take(stack, 1, stack_text("FRAC", 1))
    kind = type_of(x)
    if kind == STRING:
        raise msg_except("Invalid FRAC operand type")
    if kind == DOUBLE:
        stack.append(result(DOUBLE, math.modf(x.d)[0], x.stamp))
    else:
        stack.append(result(INT, 0, x.stamp))


def round_to_digits(value, digits):
    """Half away from zero at -7 to 7 digits; other digits, values that are
    not finite and values too large to scale stay as they are (the engine's
    choice where the rule has no answer)."""
    if not -7 <= digits <= 7 or not math.isfinite(value):
        return value
    power = float(10 ** abs(digits))
    scaled = abs(value) * power if digits >= 0 else abs(value) / power
    floored = math.floor(scaled + 0.5)
    if floored >= 2 ** 63:
        return value
    rounded = float(floored) / power if digits >= 0 else float(floored) * power
    return -rounded if value < 0 and rounded > 0 else rounded


def f_round(stack, handler):
    number, places = take(stack, 2, invalid_argument("Round(val, deci) requires two arguments"))
    value = number.as_double()
    digits = places.as_int() & 0xFFFFFFFF
    digits = digits - 2 ** 32 if digits >= 2 ** 31 else digits
    stack.append(result(DOUBLE, round_to_digits(value, digits), number.stamp))


def f_atn2(stack, handler):
    y, x = take(stack, 2, stack_text("ATN2", 2))
    stack.append(result(DOUBLE, math.atan2(y.as_double(), x.as_double()), later_of([y, x])))


def f_rnd(stack, handler):
    # Any value from 0 to 1; the generator uses it only where all of them agree.
    stack.append(result(DOUBLE, 0.5, 0))


def f_csgn(stack, handler):
    unary_evaluator("(-)")(stack, handler)


def f_pwr(stack, handler):
    binary_evaluator("^")(stack, handler)


# Strings: bytes, 1-based positions, ASCII-only case folding.

def c_isspace(byte):
    return byte in b" \t\n\v\f\r"


# Only ASCII letters fold; bytes from 0x80 up stay as they are.
FOLD = bytes.maketrans(b"abcdefghijklmnopqrstuvwxyz", b"ABCDEFGHIJKLMNOPQRSTUVWXYZ")


def find_from(text, pattern, start):
    """0-based position of the first match that starts at or after start and
    lies wholly inside the text, or None."""
    if not pattern:
        return None
    at = text.translate(FOLD).find(pattern.translate(FOLD), start)
    return None if at < 0 else at


def f_len(stack, handler):
    (text,) = take(stack, 1, msg_except("Len() requires one parameter"))
    stack.append(result(INT, len(text.as_str()), text.stamp))


def f_left(stack, handler):
    source, count = take(stack, 2, msg_except("Left() requires two parameters"))
    text = source.as_str()
    n = count.as_int() & 0xFFFFFFFF
    stack.append(result(STRING, text[:n], source.stamp))


def f_right(stack, handler):
    source, count = take(stack, 2, msg_except("Right() requires two paremeters"))
    text = source.as_str()
    c = count.as_int()
    n = 0 if c < 0 else min(c, len(text))
    stack.append(result(STRING, text[len(text) - n:], source.stamp))


def f_mid(stack, handler):
    source, start, count = take(stack, 3, msg_except("Mid() requires three parameters"))
    text = source.as_str()
    first = max(start.as_int(), 1) - 1
    c = count.as_int()
    n = len(text) if c < 0 else min(c, len(text))
    stack.append(result(STRING, text[first:first + n], source.stamp))


def trimming(stack_message, left, right):
    def evaluate(stack, handler):
        (source,) = take(stack, 1, msg_except(stack_message))
        text = source.as_str()
        begin, end = 0, len(text)
        while left and begin < end and c_isspace(text[begin]):
            begin += 1
        while right and end > begin and c_isspace(text[end - 1]):
            end -= 1
        stack.append(result(STRING, text[begin:end], source.stamp))
    return evaluate


def f_space(stack, handler):
    (count,) = take(stack, 1, msg_except("Space() requires one parameter"))
    n = count.as_int()
    stack.append(result(STRING, b" " * n if 0 < n <= MAX_STRING_RESULT else b"", count.stamp))


def f_strreverse(stack, handler):
    (source,) = take(stack, 1, msg_except("StrReverse() requires one parameter"))
    stack.append(result(STRING, source.as_str()[::-1], source.stamp))


def f_strcomp(stack, handler):
    first, second = take(stack, 2, msg_except("two operands required for StrComp()"))
    order = string_order(first.as_str(), second.as_str())
    stack.append(result(INT, order, later_of([first, second])))


def f_instr(stack, handler):
    start, source, pattern = take(stack, 3, msg_except("InStr requires three operands"))
    first = max(start.as_int(), 1) - 1
    at = find_from(source.as_str(), pattern.as_str(), first)
    stack.append(result(INT, 0 if at is None else at + 1, start.stamp))


def f_instrrev(stack, handler):
    start, source, pattern = take(stack, 3, msg_except("InStrRev(offset, search, pattern) requires three operands"))
    s = start.as_int()
    text = source.as_str()
    sought = pattern.as_str().split(b"\0")[0]
    limit = min(s - 1, len(text)) if s > 0 else len(text)
    # The last match that ends at or before the limit.
    found = text.translate(FOLD).rfind(sought.translate(FOLD), 0, limit) + 1 if sought else 0
    stack.append(result(INT, found, start.stamp))


def f_replace(stack, handler):
    source, pattern, replacement, start, count = take(stack, 5, msg_except("Replace requires five parameters"))
    text, sought, new = source.as_str(), pattern.as_str(), replacement.as_str()
    first = max(start.as_int(), 1) - 1
    limit = count.as_int()
    bound = max(MAX_STRING_RESULT, len(text))
    folded, folded_sought = text.translate(FOLD), sought.translate(FOLD)
    pieces, size, copied, made = [], 0, 0, 0
    at = folded.find(folded_sought, first) if sought else -1
    while at >= 0 and (limit < 1 or made < limit):
        size += at - copied + len(new)
        if size > bound:
            raise msg_except("Replace() result is too long")
        pieces += [text[copied:at], new]
        copied = at + len(sought)
        made += 1
        at = folded.find(folded_sought, copied)
    if size + len(text) - copied > bound:
        raise msg_except("Replace() result is too long")
    pieces.append(text[copied:])
    stack.append(result(STRING, b"".join(pieces), source.stamp))


# Time: dates are nanoseconds since 1990-01-01 without a zone; the local
# zone is the environment's TZ.

def gmt_offset(nanoseconds):
    """Seconds east of UTC at a date's calendar fields taken as local time
    (the daylight flag left to the C library)."""
    moment, _ = date_fields(nanoseconds)
    if moment.year < 1900:
        raise Unsupported("zone offset before 1900")   # the foundation's fields stop at 1900
    fields = (moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second, 0, 0, -1)
    try:
        return calendar.timegm(fields) - int(time.mktime(fields))
    except (OverflowError, ValueError):
        raise Unsupported("mktime out of range")


def f_systemtime(stack, handler):
    seconds, nanoseconds = divmod(NOW, NSEC_PER_SEC)
    local = time.localtime(seconds)
    wall = calendar.timegm(local) - UNIX_SECONDS_AT_ZERO_DATE
    now = wall * NSEC_PER_SEC + nanoseconds // 10 ** 6 * 10 ** 6
    stack.append(result(DATE, now, now))


def f_systemtimegmt(stack, handler):
    now = NOW // 10 ** 6 * 10 ** 6 - UNIX_SECONDS_AT_ZERO_DATE * NSEC_PER_SEC
    stack.append(result(DATE, now, now))


def f_timestamp(stack, handler):
    (value,) = take(stack, 1, msg_except("Timestamp requires one parameter"))
    stack.append(result(DATE, value.stamp, value.stamp))


def f_settimestamp(stack, handler):
    value, stamp = take(stack, 2, invalid_argument("SetTimestamp(value, timestamp) requires two values"))
    value.check()
    copy = Value(value.type, d=value.d, i=value.i, s=value.s, stamp=stamp.as_date())
    stack.append(copy)


def zone_move(word, sign):
    def evaluate(stack, handler):
        (value,) = take(stack, 1, invalid_argument("%s() requires one operand" % word))
        d = value.as_date()
        stack.append(result(DATE, wrap(d + sign * gmt_offset(d) * NSEC_PER_SEC), d))
    return evaluate


DAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]


def format_date(nanoseconds, fmt):
    """The conversions of the date formatting in the C locale."""
    moment, fraction = date_fields(nanoseconds)
    if moment.year < 1900:
        raise Unsupported("date fields before 1900")
    wday = (moment.weekday() + 1) % 7
    yday = moment.timetuple().tm_yday - 1
    hour12 = moment.hour % 12 or 12
    fields = {
        "a": DAYS[wday][:3], "A": DAYS[wday], "b": MONTHS[moment.month - 1][:3], "B": MONTHS[moment.month - 1],
        "d": "%02d" % moment.day, "H": "%02d" % moment.hour, "I": "%02d" % hour12, "j": "%03d" % (yday + 1),
        "m": "%02d" % moment.month, "M": "%02d" % moment.minute, "p": "AM" if moment.hour < 12 else "PM",
        "S": "%02d" % moment.second, "U": "%02d" % ((yday + 7 - wday) // 7),
        "w": "%d" % wday, "W": "%02d" % ((yday + 7 - (wday + 6) % 7) // 7),
        "X": "%02d:%02d:%02d" % (moment.hour, moment.minute, moment.second),
        "y": "%02d" % (moment.year % 100), "Y": "%d" % moment.year,
        "n": "%02d/%02d/%02d" % (moment.month, moment.day, moment.year % 100),
        "x": ("." + ("%09d" % fraction).rstrip("0")) if fraction else "", "%": "%",
    }
    for digits in range(1, 10):
        fields[str(digits)] = ("%09d" % fraction)[:digits]
    out, k = b"", 0
    while k < len(fmt):
        if fmt[k:k + 1] != b"%":
            out += fmt[k:k + 1]
            k += 1
            continue
        if k + 1 >= len(fmt):
            raise Unsupported("a lone percent sign at the end")
        letter = chr(fmt[k + 1])
        if letter in "cJzZ#" or fmt[k + 1] >= 0x80:
            raise Unsupported("conversion %" + letter)
        out += fields.get(letter, "").encode()   # others write nothing
        k += 2
    return out


def f_formattime(stack, handler):
    moment, fmt = take(stack, 2, invalid_argument("FormatTime() requires two parameters"))
    d = moment.as_date()
    stack.append(result(STRING, format_date(d, fmt.as_str()), moment.stamp))


def conversion(word, convert):
    def evaluate(stack, handler):
        (value,) = take(stack, 1, invalid_argument("%s() requires one parameter" % word))
        type_, number = convert(value)
        stack.append(result(type_, number, value.stamp))
    return evaluate


def to_int(value):
    d = value.as_double()
    return INT, truncate(d) if math.isfinite(d) else 0


# Number formatting: the formatting library's directives, printf's and the
# positional %N%, and its refusals.

PRINTF_DIRECTIVE = re.compile(rb"%([-+0]*)(\d*)(?:\.(\d+))?([eEfgG])")
POSITIONAL = re.compile(rb"%(\d+)%")


def boost_format(fmt, value):
    pieces, directives, positional, k = [], 0, 0, 0
    while k < len(fmt):
        if fmt[k:k + 1] != b"%":
            pieces.append(fmt[k:k + 1])
            k += 1
            continue
        if k + 1 >= len(fmt):
            raise FormatRefused("bad_format_string")
        if fmt[k + 1:k + 2] == b"%":
            pieces.append(b"%")
            k += 2
            continue
        match = POSITIONAL.match(fmt, k)
        if match:
            positional = max(positional, int(match.group(1)))
            pieces.append(("%g" % value).encode())
            k = match.end()
            continue
        match = PRINTF_DIRECTIVE.match(fmt, k)
        if not match:
            raise Unsupported("format directive")
        flags, width, precision, letter = (g.decode() if g is not None else None for g in match.groups())
        conversion = "%" + flags + width + ("." + precision if precision is not None else "") + letter
        pieces.append((conversion % value).encode())
        directives += 1
        k = match.end()
    if directives and positional:
        raise Unsupported("positional and plain directives mixed")
    wanted = max(directives, positional)
    if wanted == 0:
        raise FormatRefused("too_many_args")
    if wanted > 1:
        raise FormatRefused("too_few_args")
    return b"".join(pieces)


def format_float(stack, handler):
    value, fmt = take(stack, 2, msg_except("FormatFloat() requires two parameters"))
    number = value.as_double()
    text = fmt.as_str()
    if math.isnan(number):
        out = b"NAN"
    elif math.isinf(number):
        out = b"-INF" if number < 0 else b"INF"
    else:
        out = boost_format(text, number)
    stack.append(result(STRING, out, value.stamp))


def f_hex(stack, handler):
    (number,) = take(stack, 1, invalid_argument("Hex(int) requires one integer argument"))
    if type_of(number) == STRING:
        try:
            n = truncate(str_to_double(number.s.split(b"\0")[0].decode("latin-1"), strict=True))
        except ValueError as error:
            raise invalid_argument(str(error))
    else:
        n = number.as_int()
    stack.append(result(STRING, ("%x" % (n % 2 ** 64)).encode(), number.stamp))


def f_hextodec(stack, handler):
    (text,) = take(stack, 1, invalid_argument("HexToDec(str) requires one string argument"))
    n = strtoul32(text.as_str().split(b"\0")[0].decode("latin-1"), 16)
    stack.append(result(INT, n - 2 ** 32 if n >= 2 ** 31 else n, text.stamp))


# Choosing.

def f_iif(stack, handler):
    predicate, if_true, if_false = take(stack, 3, stack_text("IIF", 3))
    latest = later_of([predicate, if_true, if_false])
    chosen = if_true if predicate.as_int() != 0 else if_false
    chosen.check()
    copy = Value(chosen.type, d=chosen.d, i=chosen.i, s=chosen.s, stamp=chosen.stamp or latest)
    stack.append(copy)


def switch_evaluator(token):
    def evaluate(stack, handler):
        n = token.count
        if len(stack) < n:
            raise invalid_argument("Switch() requires at least %d arguments" % n)
        if n % 2 == 0:
            raise invalid_argument("Switch(): missing default value")
        if n < 3:
            raise invalid_argument("Switch() requires at least one predicate, value, and default value")
        arguments = take(stack, n, None)
        chosen = arguments[-1]
        for k in range(0, n - 1, 2):
            if arguments[k].as_int() != 0:
                chosen = arguments[k + 1]
                break
        stack.append(chosen)   # the operand itself
    return evaluate


# Name: (evaluate, argument count). SelectSwitch counts its own.
FUNCTIONS = {
    "ABS": (f_abs, 1),
    "SGN": (f_sgn, 1),
    "INT": (integer_function("INT", whole(math.floor)), 1),
    "FIX": (f_fix, 1),
    "FRAC": (f_frac, 1),
    "Ceiling": (integer_function("Ceiling", whole(math.ceil), invalid_argument("Ceiling() requires one argument")), 1),
    "Floor": (integer_function("Floor", whole(math.floor), invalid_argument("Floor() requires one argument")), 1),
    "Round": (f_round, 2),
    "IsFinite": (refusing_strings("IsFinite", "Invalid IsFinite operand type",
                                  lambda x: -1.0 if math.isfinite(x) else 0.0), 1),
    "SQR": (double_function("SQR", lambda x: c_math(math.sqrt, x)), 1),
    "EXP": (double_function("EXP", c_exp), 1),
    "LN": (double_function("LOG", lambda x: c_log(math.log, x)), 1),
    "LOG": (double_function("LOG", lambda x: c_log(math.log, x)), 1),
    "LOG10": (double_function("LOG10", lambda x: c_log(math.log10, x)), 1),
    "SIN": (double_function("SIN", lambda x: c_math(math.sin, x)), 1),
    "COS": (double_function("COS", lambda x: c_math(math.cos, x)), 1),
    "TAN": (double_function("TAN", lambda x: c_math(math.tan, x)), 1),
    "ASIN": (refusing_strings("ASIN", "Incompatible asin operand type", lambda x: c_math(math.asin, x)), 1),
    "ACOS": (refusing_strings("ACOS", "Incompatible acos operand", lambda x: c_math(math.acos, x)), 1),
    "ATN": (double_function("ATN", math.atan), 1),
    "ATN2": (f_atn2, 2),
    "SINH": (double_function("SINH", c_sinh), 1),
    "COSH": (double_function("COSH", c_cosh), 1),
    "TANH": (double_function("TANH", math.tanh), 1),
    "RND": (f_rnd, 0),
    "CSGN": (f_csgn, 1),
    "PWR": (f_pwr, 2),
    "Len": (f_len, 1),
    "Left": (f_left, 2),
    "Right": (f_right, 2),
    "Mid": (f_mid, 3),
    "LTrim": (trimming("LTrim() requires one parameter", True, False), 1),
    "RTrim": (trimming("RTrim requires one parameter", False, True), 1),
    "Trim": (trimming("Trim() requires one parameter", True, True), 1),
    "Space": (f_space, 1),
    "StrReverse": (f_strreverse, 1),
    "StrComp": (f_strcomp, 2),
    "InStr": (f_instr, 3),
    "InStrRev": (f_instrrev, 3),
    "Replace": (f_replace, 5),
    "SystemTime": (f_systemtime, 0),
    "SystemTimeGmt": (f_systemtimegmt, 0),
    "Timestamp": (f_timestamp, 1),
    "SetTimestamp": (f_settimestamp, 2),
    "LocalToGmt": (zone_move("LocalToGmt", -1), 1),
    "GmtToLocal": (zone_move("GmtToLocal", 1), 1),
    "FormatTime": (f_formattime, 2),
    "ToDate": (conversion("ToDate", lambda v: (DATE, v.as_date())), 1),
    "ToFloat": (conversion("ToFloat", lambda v: (DOUBLE, v.as_double())), 1),
    "ToInt": (conversion("ToInt", to_int), 1),
    "FormatFloat": (format_float, 2),
    "FormatFloatL": (format_float, 2),   # the tests pin the user's locale to the C locale
    "Hex": (f_hex, 1),
    "HexToDec": (f_hextodec, 1),
    "IIF": (f_iif, 3),
    "SelectSwitch": (None, None),
}


# ---- Vocabulary ------------------------------------------------------------------------------

OPERATOR_PRECEDENCE = {
    "^": 5, "*": 4, "/": 4, "+": 3, "-": 3, "(-)": 6, "=": 2, "<>": 2, ">": 2, "<": 2, ">=": 2,
    "<=": 2, "MOD": 4, "AND": 1, "NOT": 1, "OR": 0, "XOR": 0, "IMP": 0, "EQV": 2,
}

NAMED_CONSTANTS = {
    "NOPLOT": (DOUBLE, math.nan), "NAN": (DOUBLE, math.nan), "INF": (DOUBLE, math.inf),
    "TRUE": (DOUBLE, -1.0), "FALSE": (DOUBLE, 0.0), "PI": (DOUBLE, 3.14159265359), "e": (DOUBLE, 2.718282),
    "nsecPerUSec": (INT, 1000), "nsecPerMSec": (INT, 10 ** 6), "nsecPerSec": (INT, 10 ** 9),
    "nsecPerMin": (INT, 60 * 10 ** 9), "nsecPerHour": (INT, 3600 * 10 ** 9),
    "nsecPerDay": (INT, 86400 * 10 ** 9), "nsecPerWeek": (INT, 604800 * 10 ** 9),
    "RESET_HOURLY": (INT, 1), "RESET_DAILY": (INT, 2), "RESET_WEEKLY": (INT, 5), "RESET_MONTHLY": (INT, 3),
    "RESET_YEARLY": (INT, 4), "RESET_CUSTOM": (INT, 6), "OrderCollected": (INT, 1),
    "OrderLoggedWithHoles": (INT, 2), "OrderLoggedWithoutHoles": (INT, 3), "OrderRealTime": (INT, 4),
}


def make_switch():
    token = Token("function", "SelectSwitch", 7, counts=True)
    token.evaluate = switch_evaluator(token)
    return token


def make_vocabulary():
    """Upper-cased name -> maker of a token."""
    table = {
        "(": lambda: Token("left", "(", 10),
        ")": lambda: Token("right", ")", 10),
        ";": lambda: Token("semicolon", ";", 11),
        ",": lambda: Token("comma", ",", 9),
        "ALIAS": lambda: Token("function", "Alias", 7, evaluate_alias, runs_once=True),
    }
    for name, precedence in OPERATOR_PRECEDENCE.items():
        evaluate = unary_evaluator(name) if name in UNARY_RULES else binary_evaluator(name)
        table[name.upper()] = (lambda n=name, p=precedence, e=evaluate: Token("operator", n, p, e))
    for name, (evaluate, _count) in FUNCTIONS.items():
        table[name.upper()] = (lambda n=name, e=evaluate: Token("function", n, 7, e))
    table["SELECTSWITCH"] = make_switch
    for name, (type_, number) in NAMED_CONSTANTS.items():
        def make(type_=type_, number=number, name=name):
            value = Value(type_, d=number if type_ == DOUBLE else -1.0, i=number if type_ == INT else 0)
            value.constant_name = name
            return operand_token(value)
        table[name.upper()] = make
    return table


VOCABULARY = make_vocabulary()


# ---- Scanning -----------------------------------------------------------------------------------

DELIMITERS = "+-*/()^,=<>;"
HEX = "0123456789abcdefABCDEF"


def utf16_units(text):
    """The text as UTF-16 code units (characters beyond U+FFFF count two)."""
    units = []
    for ch in text:
        code = ord(ch)
        if code > 0xFFFF:
            code -= 0x10000
            units += [chr(0xD800 + (code >> 10)), chr(0xDC00 + (code & 0x3FF))]
        else:
            units.append(ch)
    return units


def scan(text):
    units = utf16_units(text)
    words, word, start, state = [], "", 0, "between"

    def emit():
        nonlocal word, state
        if word:
            words.append((word, start))
        word, state = "", "between"

    i = 0
    while i < len(units):
        c = units[i]
        space = c in C_SPACE
        delimiter = c in DELIMITERS
        again = False
        if state == "between":
            if not space:
                word, start = c, i
                if c.isdigit() and c.isascii():
                    state = "integer"
                elif c == ".":
                    state = "fraction"
                elif c == "&":
                    state = "ampersand"
                elif c == "<":
                    state = "less"
                elif c == ">":
                    state = "greater"
                elif delimiter:
                    emit()
                elif c == '"':
                    state = "quoted"
                elif c == "$":
                    state = "dollar"
                else:
                    state = "name"
        elif state == "name":
            if space or delimiter:
                emit()
                again = delimiter
            else:
                word += c
                if c == '"':
                    state = "quoted"
        elif state == "quoted":
            word += c
            if c == '"':
                state = "name"
        elif state in ("integer", "fraction"):
            if c in "0123456789":
                word += c
            elif c == "." and state == "integer":
                word, state = word + c, "fraction"
            elif c in "Ee":
                word, state = word + c, "exponent"
            elif space or delimiter:
                emit()
                again = delimiter
            else:
                raise ParseError(i, "Unexpected character in number constant")
        elif state == "exponent":
            if c in "+-0123456789":
                word, state = word + c, "exponent digits"
            else:
                raise ParseError(i, "Unexpected character in number constant")
        elif state == "exponent digits":
            if c in "0123456789":
                word += c
            elif space or delimiter:
                emit()
                again = delimiter
            else:
                raise ParseError(i, "Unexpected character in number constant")
        elif state == "ampersand":
            if c in "Bb":
                word, state = word + c, "binary"
            elif c in "Hh":
                word, state = word + c, "hex"
            else:
                raise ParseError(i, "Invalid ampersand expression")
        elif state in ("hex", "binary"):
            if c in (HEX if state == "hex" else "01"):
                word += c
            elif space or delimiter:
                emit()
                again = delimiter
            else:
                raise ParseError(i, "Invalid hexadecimal sequence" if state == "hex" else "Invalid binary sequence")
        elif state == "less":
            if c in ">=":
                word += c
                emit()
            else:
                emit()
                again = True
        elif state == "greater":
            if c == "=":
                word += c
                emit()
            else:
                emit()
                again = True
        elif state == "dollar":
            if c != '"':
                raise ParseError(i, "Double quotes expected after an unquoted dollar sign")
            word, state = word + c, "dollar quoted"
        elif state == "dollar quoted":
            word += c
            if c == '"':
                emit()
        if not again:
            i += 1
    unbalanced = state == "quoted"
    emit()
    if unbalanced:
        raise ParseError(len(units), "Unbalanced quotes in expression")
    return words


# ---- Words to tokens ------------------------------------------------------------------------------

def is_number(word):
    if not (word[0] in "0123456789."):
        return False
    point, exponent, sign = word[0] == ".", False, False
    for k in range(1, len(word)):
        c = word[k]
        if c in "0123456789":
            continue
        if c == "." and not point and not exponent:
            point = True
        elif c in "Ee" and not exponent:
            exponent = True
        elif c in "+-" and exponent and not sign and word[k - 1] in "Ee":
            sign = True
        else:
            return False
    return True


def units_to_text(units):
    return "".join(units).encode("utf-16-le", "surrogatepass").decode("utf-16-le")


def literal(word):
    """A literal constant's value from its word (dollar strings on)."""
    if word[0] == "&" and len(word) > 2:
        if word[1] in "Hh":
            return Value(INT, i=strtoul32(word[2:], 16))
        if word[1] in "Bb":
            return Value(INT, i=strtoul32(word[2:], 2))
        return Value(DOUBLE, d=-1.0)
    if len(word) > 2 and word[0] == "$" and word[1] == '"' and word[-1] == '"':
        return Value(STRING, s=units_to_text(word[2:-1]).encode("utf-8"))
    if any(c in ".Ee" for c in word):
        return Value(DOUBLE, d=str_to_double(word, strict=True))
    return Value(INT, i=strtol32(word))


def make_token(previous, word, position):
    maker = VOCABULARY.get(word.upper())
    if maker is not None:
        token = maker()
    elif is_number(word) or word[0] == "&" or (word[0] == "$" and len(word) >= 3 and word[1] == '"' and
                                                word[-1] == '"'):
        try:
            token = operand_token(literal(word))
        except ValueError as error:
            raise ParseError(position, str(error))
    elif word[0] == "$":
        token = None
    else:
        token = operand_token(Value(name=word))
    made = token is not None
    prefix = previous is None or (previous.kind in ("operator", "comma")) or previous.kind in ("left", "semicolon")
    if prefix and word == "+":
        token = None
    elif prefix and word == "-":
        token = VOCABULARY["(-)"]()
    if made and previous is not None and previous.kind == "operand" and token is not None and \
            token.kind == "operand":
        raise ParseError(position, "Syntax Error: operand followed by an operand")
    return token


# ---- The handler ------------------------------------------------------------------------------------

class Handler:
    def __init__(self):
        self.tokens = []
        self.variables = {}   # upper-cased name -> Value

    def forget(self, name):
        self.variables.pop(name.upper(), None)

    def variable(self, name):
        return self.variables.get(name.upper())

    def compile(self, text):
        words = scan(text)
        self.variables = {}
        self.tokens = []
        entries, previous = [], None
        for word, position in words:
            known = self.variables.get(word.upper())
            if known is not None:
                token = operand_token(known)
            else:
                token = make_token(previous, word, position)
                if token is None:
                    raise ParseError(position, "unrecognised token name")
                if token.kind == "operand" and token.value.is_variable():
                    self.variables[word.upper()] = token.value
            entries.append((token, position))
            previous = token
        self.to_postfix(entries)

    def to_postfix(self, entries):
        out, pending = [], []
        for token, position in entries:
            if token.kind == "comma":
                if not pending:
                    continue
                last_moved = None
                while pending and pending[-1][0].kind != "left" and pending[-1][0].precedence < token.precedence:
                    last_moved = pending.pop()
                    out.append(last_moved[0])
                if not pending or pending[-1][0].kind != "left":
                    raise ParseError(last_moved[1] if last_moved else position, "Commas must appear within parentheses")
                if len(pending) >= 2:
                    pending[-2][0].on_comma()
            elif token.kind == "right":
                if not pending:
                    continue
                last_moved = None
                while pending and pending[-1][0].kind != "left":
                    last_moved = pending.pop()
                    out.append(last_moved[0])
                if not pending:
                    raise ParseError(last_moved[1], "Mismatched parenthesis")
                pending.pop()
            elif token.kind == "left":
                if pending:
                    pending[-1][0].on_left_paren()
                pending.append((token, position))
            elif token.is_operator():
                while pending and pending[-1][0].kind != "left":
                    top = pending[-1][0].precedence
                    if not (top > token.precedence or (top == token.precedence and token.precedence < 8)):
                        break
                    out.append(pending.pop()[0])
                pending.append((token, position))
            elif token.kind == "semicolon":
                while pending:
                    entry = pending.pop()
                    if entry[0].kind != "left":
                        out.append(entry[0])
            else:
                out.append(token)
        while pending:
            token, position = pending.pop()
            if token.kind in ("left", "right"):
                self.tokens = []
                raise ParseError(position, "Mismatched parenthesis")
            out.append(token)
        self.tokens = out

    def evaluate(self):
        if not self.tokens:
            raise invalid_state()
        stack = []
        index = 0
        while index < len(self.tokens):
            token = self.tokens[index]
            if not token.is_operator():
                stack.append(token.value)
            else:
                token.evaluate(stack, self)
                if token.runs_once:
                    if stack:
                        raise invalid_state()
                    del self.tokens[:index + 1]
                    return None
            index += 1
        if len(stack) != 1:
            raise invalid_state()
        return stack[0]


# ---- The compiled list as Python -------------------------------------------------------------------

PYTHON_OPERATORS = {
    "+": "ADD", "-": "SUB", "*": "MUL", "/": "DIV", "MOD": "MOD", "^": "POW", "(-)": "NEG", "AND": "AND",
    "OR": "OR", "XOR": "XOR", "EQV": "EQV", "IMP": "IMP", "NOT": "NOT", "=": "EQ", "<>": "NE", "<": "LT",
    "<=": "LE", ">": "GT", ">=": "GE",
}


def python_operand(value):
    if value.is_variable():
        return "V(%s)" % ascii(value.name)
    if value.type == DOUBLE:
        return "Double(%r)" % value.d
    if value.type == STRING:
        return "String(%r)" % value.s
    return "%s(%d)" % ("Int" if value.type == INT else "Date", value.i)


def python_form(tokens):
    """The postfix list as one fully parenthesised Python expression, or "-"."""
    items = []
    for token in tokens:
        if token.kind == "operand":
            items.append(python_operand(token.value))
            continue
        if token.runs_once:
            return "-"
        if token.kind == "operator":
            name, arity = PYTHON_OPERATORS[token.name], 1 if token.name in UNARY_RULES else 2
        elif token.counts:
            name, arity = token.name, token.count
        else:
            name, arity = token.name, FUNCTIONS[token.name][1]
        if len(items) < arity:
            return "-"
        arguments = items[len(items) - arity:]
        del items[len(items) - arity:]
        items.append("%s(%s)" % (name, ", ".join(arguments)))
    return items[0] if len(items) == 1 else "-"


def python_namespace(handler):
    """The names a Python form uses, each evaluating as its token does."""
    def applying(evaluate):
        def call(*arguments):
            stack = list(arguments)
            evaluate(stack, handler)
            assert len(stack) == 1
            return stack[0]
        return call

    def switch(*arguments):
        token = Token("function", "SelectSwitch", 7, counts=True)
        token.count = len(arguments)
        return applying(switch_evaluator(token))(*arguments)

    def constant(type_):
        return lambda number: result(type_, number, 0)

    names = {"V": handler.variable, "Double": constant(DOUBLE), "Int": constant(INT), "String": constant(STRING),
             "Date": constant(DATE), "nan": math.nan, "inf": math.inf, "SelectSwitch": switch}
    for word, name in PYTHON_OPERATORS.items():
        names[name] = applying(unary_evaluator(word) if word in UNARY_RULES else binary_evaluator(word))
    for name, (evaluate, _count) in FUNCTIONS.items():
        if evaluate is not None:
            names[name] = applying(evaluate)
    return names


# ---- Outcomes as text ------------------------------------------------------------------------------

def double_bits(value):
    if math.isnan(value):
        return "7ff8000000000000"
    return "%016x" % struct.unpack("<Q", struct.pack("<d", value))[0]


def describe(value):
    """The result as the caller reads it: an unset variable cannot be read."""
    if value is None:
        return "empty"
    value.check()
    if value.type == DOUBLE:
        return "double %s %d" % (double_bits(value.d), value.stamp)
    if value.type == STRING:
        return "string %s %d" % (value.s.hex(), value.stamp)
    return "%s %d %d" % ("int" if value.type == INT else "date", value.i, value.stamp)


def outcome(action):
    try:
        return describe(action())
    except ParseError as error:
        return "parse %d %s" % (error.position, error.message.encode().hex())
    except EvalError as error:
        return "error %s %s" % (error.kind, error.message.encode().hex())
    except FormatRefused as error:
        return "error format %s" % error.kind


# ---- The generator ----------------------------------------------------------------------------------

VARIABLE_NAMES = ["x", "y", "Z", "value", "t", '"a b"', "s1"]
STRING_PIECES = ["a", "B", "10", "2.5", "-3", " ", "e", "1e3", "inf", "-inf", "nan", "x y", "\u00e9", "0", ".5", "ff",
                 "0x1A", "\t", "A b"]
WORD_OPERATORS = ["MOD", "AND", "OR", "XOR", "EQV", "IMP"]
SYMBOL_OPERATORS = ["+", "-", "*", "/", "^", "=", "<>", "<", "<=", ">", ">="]
CONSTANT_NAMES = list(NAMED_CONSTANTS)


def random_case(rng, word):
    choice = rng.random()
    if choice < 0.6:
        return word
    if choice < 0.8:
        return word.lower()
    return "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in word)


def gen_number(rng):
    kind = rng.randrange(10)
    if kind == 0:
        return str(rng.choice([0, 1, 2, 3, 7, 9, 10, 32, 100, 65535]))
    if kind == 1:
        return str(rng.choice([2147483647, 2147483648, 3000000000, 99999999999]))
    if kind == 2:
        return rng.choice(["&H", "&h"]) + "".join(rng.choice(HEX) for _ in range(rng.randint(1, 9)))
    if kind == 3:
        return rng.choice(["&B", "&b"]) + "".join(rng.choice("01") for _ in range(rng.randint(1, 34)))
    if kind == 4:
        return rng.choice(["1.5", ".5", "0.0", "2.5e3", "1E-7", "1.00000001", "1.0000001", "1e12", "7.5",
                           "1e300", "0.1", "2.", "3e0"])
    return str(rng.randint(0, 40))


def gen_string(rng):
    return '$"' + "".join(rng.choice(STRING_PIECES) for _ in range(rng.randint(0, 3))) + '"'


def gen_leaf(rng):
    kind = rng.randrange(11)
    if kind < 4:
        return gen_number(rng)
    if kind < 7:
        return rng.choice(VARIABLE_NAMES) if rng.random() < 0.7 else random_case(rng, rng.choice(VARIABLE_NAMES))
    if kind < 8:
        return gen_string(rng)
    if kind < 10:
        return random_case(rng, rng.choice(CONSTANT_NAMES))
    return rng.choice(CLOCK_LEAVES)


# ---- Function calls -----------------------------------------------------------------------------------

# The random number may stand only where every value from 0 to 1 gives the same.
CLOCK_LEAVES = ["SystemTime", "SystemTimeGmt", "SystemTime()", "systemtimegmt", "(RND >= 0 AND RND() <= 1)",
                "IIF(RND() > 1, 1, 0)"]
# Dates around the changes of daylight saving time in both test zones, and
# texts that are no dates.
DATE_TEXTS = ["2021-07-15 12:30:00", "1999-12-31 23:59:59.5", "2021-03-28 02:30:00", "2021-10-31 02:30:00",
              "2021-03-14 02:30:00", "2021-11-07 01:30:00", "2021-01-01 00:00:00.000000001", "xyz", "no date"]
TIME_FORMATS = ["%Y-%m-%d %H:%M:%S%x", "%a %A %b %B %d", "%d/%m/%y %I:%M %p", "%j %U %W %w", "%3 %6 %9 %1",
                "%X", "%n", "[%e]", "%%", "%H%M%S", "no conversion", ""]
FLOAT_FORMATS = ["%.2f", "%5.1f", "%e", "%.3e", "%E", "%g", "%G", "%.10g", "%1%", "x=%1% V", "%1%/%1%", "%+.1f",
                 "%-8.3f|", "%08.2f", "%10.4e", "%.0f", "%f", "abc", "%f %f", "%1% %2%", "%2%", "100%", "",
                 "%%", "%% %.1f %%"]
HEX_TEXTS = ["1A", "0x1a", "FFFFFFFF", "80000000", "100000000", "xyz", "1A9Z", " -1", "+ff", "0x", "", "7fffffff"]


def gen_literal_string(rng, choices):
    return '$"' + rng.choice(choices) + '"'


def gen_argument(rng, depth, kind):
    """An argument of a kind: n number, c small count, z count of blanks, s
    string, t date, tf date format, ff number format, h hexadecimal text, a
    anything."""
    if kind == "z":
        # Few blanks, or more than a result may hold: strings of megabytes
        # would only make the run slow.
        return rng.choice(["-3", "0", "1", "5", "x", "1e12", "2^62", "INF", "NAN", "99999999999", "&H7FFFFFFF",
                           "Len(s1)", "%d" % rng.randint(0, 300)])
    if kind == "a" or rng.random() < 0.25:
        return gen_expression(rng, depth)
    if kind == "c":
        return rng.choice(["-1", "0", "1", "2", "3", "5", "10", "-3", "4294967297"]) if rng.random() < 0.7 \
            else gen_expression(rng, depth)
    if kind == "s":
        return gen_string(rng) if rng.random() < 0.6 else rng.choice(["s1", '"a b"', "x"])
    if kind == "t":
        return rng.choice(["t", "SystemTime", "SystemTimeGmt", "ToDate(t + $\"\")", "(SystemTime - nsecPerDay * 200)",
                           "ToDate(%d)" % rng.randint(-2 ** 31, 2 ** 31 - 1), gen_literal_string(rng, DATE_TEXTS),
                           "ToDate(%s)" % gen_literal_string(rng, DATE_TEXTS), "t + nsecPerHour"])
    if kind == "tf":
        return gen_literal_string(rng, TIME_FORMATS)
    if kind == "ff":
        return gen_literal_string(rng, FLOAT_FORMATS)
    if kind == "h":
        return gen_literal_string(rng, HEX_TEXTS)
    return gen_expression(rng, depth)


# Name: kinds of its arguments in order.
CALLS = {
    "ABS": "n", "SGN": "n", "INT": "n", "FIX": "n", "FRAC": "n", "Ceiling": "n", "Floor": "n", "Round": "nc",
    "IsFinite": "n", "SQR": "n", "EXP": "n", "LN": "n", "LOG": "n", "LOG10": "n", "SIN": "n", "COS": "n",
    "TAN": "n", "ASIN": "n", "ACOS": "n", "ATN": "n", "ATN2": "nn", "SINH": "n", "COSH": "n", "TANH": "n",
    "CSGN": "n", "PWR": "nn", "Len": "s", "Left": "sc", "Right": "sc", "Mid": "scc", "LTrim": "s", "RTrim": "s",
    "Trim": "s", "Space": "z", "StrReverse": "s", "StrComp": "ss", "InStr": "css", "InStrRev": "css",
    "Replace": "ssscc", "Timestamp": "a", "SetTimestamp": "at", "LocalToGmt": "t", "GmtToLocal": "t",
    "FormatTime": "t", "ToDate": "t", "ToFloat": "a", "ToInt": "a", "FormatFloat": "n", "FormatFloatL": "n",
    "Hex": "n", "HexToDec": "h", "IIF": "aaa",
}
# Arguments beyond a name's kinds above.
SECOND_KINDS = {"FormatTime": "tf", "FormatFloat": "ff", "FormatFloatL": "ff"}


def gen_call(rng, depth):
    if rng.random() < 0.1:
        count = rng.choice([1, 2, 4]) if rng.random() < 0.3 else 2 * rng.randint(1, 3) + 1
        arguments = []
        for k in range(count):
            last = k == count - 1
            arguments.append(gen_argument(rng, depth, "a" if last or k % 2 else "n"))
        return random_case(rng, "SelectSwitch") + "(" + ", ".join(arguments) + ")"
    name = rng.choice(list(CALLS))
    kinds = list(CALLS[name]) + ([SECOND_KINDS[name]] if name in SECOND_KINDS else [])
    arguments = [gen_argument(rng, depth, kind) for kind in kinds]
    if rng.random() < 0.04:
        # One argument too many or too few.
        if arguments and rng.random() < 0.5:
            arguments.pop()
        else:
            arguments.append(gen_argument(rng, depth, "a"))
    written = random_case(rng, name)
    if len(arguments) == 1 and name != "Space" and rng.random() < 0.05:
        return written + " " + gen_leaf(rng)   # a call without parentheses
    return written + "(" + ", ".join(arguments) + ")"


def gen_expression(rng, depth):
    if depth <= 0 or rng.random() < 0.25:
        return gen_leaf(rng)
    kind = rng.randrange(14)
    if kind >= 10:
        return gen_call(rng, depth - 1)
    if kind == 0:
        return "-" + gen_expression(rng, depth - 1)
    if kind == 1:
        # Mostly in parentheses: NOT after a binary operator ends it early.
        text = random_case(rng, "NOT") + " " + gen_expression(rng, depth - 1)
        return "(" + text + ")" if rng.random() < 0.8 else text
    if kind == 2:
        return "(" + gen_expression(rng, depth - 1) + ")"
    operator = rng.choice(SYMBOL_OPERATORS) if kind < 7 else random_case(rng, rng.choice(WORD_OPERATORS))
    space = " " if operator[0].isalpha() else rng.choice(["", " ", "  "])
    return gen_expression(rng, depth - 1) + space + operator + space + gen_expression(rng, depth - 1)


def gen_statements(rng):
    """An expression, sometimes behind an Alias statement."""
    body = gen_expression(rng, rng.randint(1, 4))
    if rng.random() < 0.08:
        alias, target = rng.sample(VARIABLE_NAMES, 2)
        return "Alias(%s, %s); %s" % (alias, target, body)
    return body


def corrupt(rng, text):
    """A small fault: a character left out, doubled or put in."""
    at = rng.randrange(len(text) + 1)
    choice = rng.randrange(3)
    if choice == 0 and text:
        return text[:at] + text[at + 1:]
    if choice == 1 and at < len(text):
        return text[:at] + text[at] + text[at:]
    return text[:at] + rng.choice("()+,;$&\".e1xH") + text[at:]


# Productions of a case's text, with their weights.
PRODUCTIONS = [(gen_statements, 85), (lambda rng: corrupt(rng, gen_statements(rng)), 15)]


def gen_text(rng):
    total = sum(weight for _, weight in PRODUCTIONS)
    pick = rng.randrange(total)
    for production, weight in PRODUCTIONS:
        if pick < weight:
            return production(rng)
        pick -= weight
    raise AssertionError


def gen_binding(rng):
    """(kind, python value) for a variable; kind u leaves it unset."""
    kind = rng.randrange(20)
    if kind < 6:
        return "d", rng.choice([0.0, -0.0, 1.5, -2.5, 32.0, 212.0, 1e-8, 1e12, 2e12, 1e300, math.inf, -math.inf,
                                math.nan, 0.1, 3.14159265359, rng.uniform(-1000, 1000)])
    if kind < 12:
        return "i", rng.choice([0, 1, -1, 2, 3, 5, 7, 32, -7, INT64_MAX, INT64_MIN, 10 ** 9, rng.randint(-100, 100)])
    if kind < 15:
        return "s", "".join(rng.choice(STRING_PIECES) for _ in range(rng.randint(0, 3))).encode("utf-8")
    if kind < 16:
        return "s", rng.choice(DATE_TEXTS + HEX_TEXTS).encode()
    if kind < 19:
        return "t", rng.choice([0, NSEC_PER_SEC, 5 * NSEC_PER_SEC, 86400 * NSEC_PER_SEC + 500000000,
                                rng.randint(-10 ** 18, 10 ** 18)])
    return "u", None


def binding_text(name, kind, value, stamp):
    if kind == "d":
        payload = double_bits(value) if not math.isnan(value) else "7ff8000000000000"
    elif kind == "s":
        payload = value.hex()
    elif kind == "u":
        payload = ""
    else:
        payload = str(value)
    return "%s=%s:%s:%d" % (name.encode("utf-8").hex(), kind, payload, stamp)


def bind(handler, bindings):
    for name, kind, value, stamp in bindings:
        variable = handler.variable(name)
        if variable is None or kind == "u":
            continue
        variable.is_set = True
        variable.stamp = stamp
        if kind == "d":
            variable.type, variable.d = DOUBLE, value
        elif kind == "i":
            variable.type, variable.i = INT, value
        elif kind == "s":
            variable.type, variable.s = STRING, value
        else:
            variable.type, variable.i = DATE, value


def gen_case(rng):
    text = gen_text(rng)
    names = sorted({name for name in VARIABLE_NAMES if name.upper() in text.upper()})
    sets = []
    for _ in range(2):
        sets.append([(name, *gen_binding(rng), rng.randint(0, 1000)) for name in names])
    handler = Handler()
    outcomes = []
    form = "-"
    try:
        handler.compile(text)
        form = python_form(handler.tokens)
    except ParseError as error:
        failed = "parse %d %s" % (error.position, error.message.encode().hex())
        outcomes = [failed, failed]
    if not outcomes:
        names = python_namespace(handler)
        code = compile(form, "<python form>", "eval") if form != "-" else None
        for bindings in sets:
            bind(handler, bindings)
            outcomes.append(outcome(handler.evaluate))
            if form != "-":
                again = outcome(lambda: eval(code, names))
                if again != outcomes[-1]:
                    raise AssertionError("%r evaluates as %s on the stack, as %s as Python %s"
                                         % (text, outcomes[-1], again, form))
    fields = [text.encode("utf-8").hex()]
    for bindings, result_text in zip(sets, outcomes):
        fields.append(";".join(binding_text(*b) for b in bindings) or "-")
        fields.append(result_text)
    fields.append(form)
    return "case\t" + "\t".join(fields)


def generate(seed, count):
    rng = random.Random(seed)
    made = 0
    while made < count:
        try:
            line = gen_case(rng)
        except Unsupported:
            continue
        print(line)
        made += 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    gen = sub.add_parser("generate")
    gen.add_argument("--seed", type=int, required=True)
    gen.add_argument("--count", type=int, required=True)
    gen.add_argument("--now", type=int, default=1626352496789000000,
                     help="the pinned current time, nanoseconds since 1970 UTC")
    args = parser.parse_args()
    if args.command == "generate":
        global NOW
        NOW = args.now
        generate(args.seed, args.count)


if __name__ == "__main__":
    sys.exit(main())
