#!/usr/bin/env python3
"""A second evaluator of the expression language, written apart from the C++
engine, and a seeded generator of random expressions for differential tests.

    expression_peer.py generate --seed N --count M

prints M cases, one a line, each a text the generator made, two sets of
variable bindings and what evaluating the text under each set gives (the
second evaluation follows the first without compiling again):

    case <text> <bindings 1> <outcome 1> <bindings 2> <outcome 2>

fields separated by tabs; <text> is the UTF-8 text in hex; bindings are
"name=kind:payload:stamp" joined by ";" (name in hex; kind d with the
double's 64 bits in hex, i an integer, s a string's bytes in hex, t a date in
nanoseconds, u unset), "-" for none. Outcomes:

    int N stamp | double BITS stamp | string HEX stamp | date N stamp | empty
    parse POSITION HEX          (the text does not compile)
    error KIND HEX              (KIND: MsgExcept, invalid_argument, ExcInvalidState)

A double is written as the 64 bits of its value in hex; every NaN is written
as 7ff8000000000000.

The vocabulary, the operators' rules and the generator's productions sit in
tables (VOCABULARY, BINARY_RULES, PRODUCTIONS) so that functions can join them.
"""

import argparse
import datetime
import math
import random
import re
import struct
import sys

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
        raise Unsupported("date text")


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

    def __init__(self, kind, name="", precedence=0, evaluate=None, value=None, runs_once=False):
        self.kind, self.name, self.precedence = kind, name, precedence
        self.evaluate, self.value, self.runs_once = evaluate, value, runs_once

    def is_operator(self):
        return self.kind in ("operator", "function", "comma")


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


def compare_at_places(a, b, places):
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


def relation(holds, equality):
    def rule(l, r):
        stamp = later(l, r)
        if either(l, r, STRING):
            a, b = l.as_str(), r.as_str()
            if equality and len(a) != len(b):
                order = 1
            else:
                ua, ub = [signed_upper(c) for c in a], [signed_upper(c) for c in b]
                order = (ua > ub) - (ua < ub)
            return result(INT, -1 if holds(order) else 0, stamp)
        if either(l, r, DOUBLE):
            order, unordered = compare_at_places(l.as_double(), r.as_double(), 7)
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


# ---- The generator ----------------------------------------------------------------------------------

VARIABLE_NAMES = ["x", "y", "Z", "value", "t", '"a b"', "s1"]
STRING_PIECES = ["a", "B", "10", "2.5", "-3", " ", "e", "1e3", "inf", "-inf", "nan", "x y", "\u00e9", "0", ".5"]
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
    kind = rng.randrange(10)
    if kind < 4:
        return gen_number(rng)
    if kind < 7:
        return rng.choice(VARIABLE_NAMES) if rng.random() < 0.7 else random_case(rng, rng.choice(VARIABLE_NAMES))
    if kind < 8:
        return gen_string(rng)
    return random_case(rng, rng.choice(CONSTANT_NAMES))


def gen_expression(rng, depth):
    if depth <= 0 or rng.random() < 0.25:
        return gen_leaf(rng)
    kind = rng.randrange(10)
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
    if kind < 16:
        return "s", "".join(rng.choice(STRING_PIECES) for _ in range(rng.randint(0, 3))).encode("utf-8")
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
    try:
        handler.compile(text)
    except ParseError as error:
        failed = "parse %d %s" % (error.position, error.message.encode().hex())
        outcomes = [failed, failed]
    if not outcomes:
        for bindings in sets:
            bind(handler, bindings)
            outcomes.append(outcome(handler.evaluate))
    fields = [text.encode("utf-8").hex()]
    for bindings, result_text in zip(sets, outcomes):
        fields.append(";".join(binding_text(*b) for b in bindings) or "-")
        fields.append(result_text)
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
    args = parser.parse_args()
    if args.command == "generate":
        generate(args.seed, args.count)


if __name__ == "__main__":
    sys.exit(main())
