# The sources of the editor tests of buffer formats, and what kbc says of
# each; sourced by nvim_format_test.sh and emacs_format_test.sh.

# lonecr.kb: CR CR LF after line 2, as a program writing "\r\n" in text
# mode leaves it; kbc reads an empty line between the CRs, an editor shows
# "A" and a CR on one line.
# cp1250.kb: a Czech base in cp1250 whose group line holds 215 bytes, 281
# in UTF-8; its one error stands on line 7.
# bom.kb: UTF-8 with a byte-order mark, which kbc reads as part of line 1.
write_format_sources() {
  printf '<-10,10>\r\nA\r\r\nB\r\nA => C (3)\r\n' > lonecr.kb
  local prefix='Příznaky horečky žďárské ěščřžýáíéůěščřžýáíéůěščřžýáíéůěščřžýáíéů '
  {
    printf '<-10,10>\r\nHorecka := Horečka\r\nKasel := Kašel\r\nBolest\r\n'
    printf '%s%125s%s\r\n' "$prefix" '' '(Horecka, Kasel, Bolest)'
    printf 'Horecka & Kasel => Bolest (4) ; bolí\r\nKasel => Chripka (2)\r\n'
  } | iconv -f UTF-8 -t CP1250 > cp1250.kb
  printf '\xef\xbb\xbf<-10,10>\r\nA\r\nA => B (3)\r\n' > bom.kb
}

# kbc's verdicts, which the editors' diagnostics must repeat.
check_kbc_verdicts() {
  local verdict
  verdict=$(kbc lonecr.kb 2>/dev/null | tail -n 2 | tr -d '\r' || true)
  [ "$verdict" = $'Vyrok C nebyl deklarovan\nNa radku c.5 : A => C (3)' ] || { echo "kbc lonecr.kb: $verdict"; exit 1; }
  verdict=$(kbc cp1250.kb 2>/dev/null | tail -n 2 | tr -d '\r' || true)
  [ "$verdict" = $'Vyrok CHRIPKA nebyl deklarovan\nNa radku c.7 : Kasel => Chripka (2)' ] || { echo "kbc cp1250.kb: $verdict"; exit 1; }
  verdict=$(kbc bom.kb 2>/dev/null | tail -n 2 | tr -d '\r' || true)
  [ "$verdict" = $'Neznamy znak ve jmenu vyroku\xef\xbb\xbf\nNa radku c.1 : \xef\xbb\xbf<-10,10>' ] || { echo "kbc bom.kb: $verdict"; exit 1; }
}
