# Reads "objdump -d" of a 32-bit ARM object and names every instruction
# that the handheld's CPU, an ARM920T (ARMv4T, no FPU), does not have: one
# line "FAIL: ..." for each kind, with how often and where it comes first,
# then one line that sums up.  Used by check_object.sh.

BEGIN {
  # By the architecture that brought them in: patterns for a mnemonic
  # without its condition, width (.w, .n) and type (.f32, ...) suffixes.
  later["ARMv5T"] = "blx|clz|bkpt|(cdp|ldc|stc|mcr|mrc)2l?"
  later["ARMv5TE"] = "ldrd|strd|pld|qd?(add|sub)|smla[bt][bt]|smlal[bt][bt]|smlaw[bt]|" \
                     "smul[bt][bt]|smulw[bt]|mcrr2?|mrrc2?"
  later["ARMv6"] = "(ld|st)rex[bhd]?|clrex|rev|rev16|revsh|[su]xta?(b|h|b16)|sel|" \
                   "[su]sat(16)?|pkh(bt|tb)|umaal|sm(mul|mla|mls)r?|" \
                   "sm(uad|usd|lad|lsd|lald|lsld)x?|usada?8|[su]h?(add|sub|asx|sax)(8|16)|" \
                   "u?q(add|sub|asx|sax)(8|16)|cps(ie|id)?|setend|srs(da|db|ia|ib)?|" \
                   "rfe(da|db|ia|ib)?|yield|wfe|wfi|sevl?"
  later["ARMv6T2/ARMv7"] = "movw|movt|bfc|bfi|[su]bfx|rbit|mls|(ld|st)r(s?h|sb)t|[su]div|" \
                           "dmb|dsb|isb|pli|pldw|dbg|cbn?z|it[te]*|tb[bh]|orn"
  later["VFP/NEON"] = "v[a-z0-9]+"
  later["a coprocessor (the handheld has no FPU)"] = "cdp|ldcl?|stcl?|mcr|mrc"
  cond = "(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?"
  for (arch in later) pattern[arch] = "^(" later[arch] ")" cond "$"
  count = thumb = 0
}

# "00000124 <eventdrain>:" starts a function.
/^[0-9a-f]+ <[^>]*>:$/ {
  fn = substr($2, 2, length($2) - 3)
  start = hex($1)
  next
}

# "     1c:	e16f0f10 	clz	r0, r0": address, encoding, mnemonic, operands.
/^ *[0-9a-f]+:\t/ {
  n = split($0, field, "\t")
  encoding = field[2]
  gsub(/ +$/, "", encoding)
  mnemonic = field[3]
  if (mnemonic ~ /^\.(word|short|byte|ascii)/ || mnemonic == "") next
  count++
  where = sprintf("%s+0x%x", fn, hex(substr(field[1], 1, length(field[1]) - 1)) - start)
  text = mnemonic (n > 3 ? " " field[4] : "")
  if ($0 ~ /UNDEFINED|illegal/) {
    note("an instruction objdump does not know", text, where)
    next
  }
  # Thumb code shows its encoding in halfwords: four digits, or two
  # groups of four for the 32-bit ones, of which ARMv4T has only bl.
  if (encoding ~ /^[0-9a-f][0-9a-f][0-9a-f][0-9a-f]( [0-9a-f][0-9a-f][0-9a-f][0-9a-f])?$/) {
    thumb++
    if (encoding ~ / / && mnemonic != "bl") {
      note("Thumb-2", text, where)
      next
    }
  }
  base = mnemonic
  sub(/\..*$/, "", base)
  for (arch in pattern) {
    if (base ~ pattern[arch]) {
      # Named without its condition: every condition is two letters.
      if (base !~ "^(" later[arch] ")$") base = substr(base, 1, length(base) - 2)
      note(base " (" arch ")", text, where)
      break
    }
  }
}

function hex(digits, i, value) {
  gsub(/ /, "", digits)
  value = 0
  for (i = 1; i <= length(digits); i++)
    value = value * 16 + index("0123456789abcdef", substr(digits, i, 1)) - 1
  return value
}

function note(what, text, where) {
  if (!(what in seen)) {
    seen[what] = 0
    first[what] = where ": " text
  }
  seen[what]++
}

END {
  bad = 0
  for (what in seen) {
    printf "FAIL: beyond ARMv4T: %s, %d time%s, first in %s\n", what, seen[what],
      seen[what] == 1 ? "" : "s", first[what]
    bad += seen[what]
  }
  if (count == 0) print "FAIL: no instructions found"
  printf "%d instructions (%d in Thumb state), %s\n", count, thumb,
    bad ? bad " beyond ARMv4T" : "none beyond ARMv4T"
}
