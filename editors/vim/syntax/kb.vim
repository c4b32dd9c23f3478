" Syntax of knowledge-base sources (kbc): comments, names, := texts,
" intervals, weights, =>, &, the negating -, and groups.
if exists('b:current_syntax')
  finish
endif

syntax match kbComment ";.*$" contains=@Spell
" A display text runs from := to a comment or the line's end.
syntax match kbText ":=[^;]*" contains=kbTextStart
syntax match kbTextStart ":=" contained
" An interval stops at a second '<' too: a pattern that ran on to the
" line's end from every '<' would be quadratic in a line of them.
syntax match kbInterval "<[^<>;]*>" contains=kbNumber
syntax match kbNumber "[-+]\=\%(\$\x\+\|\d\+\)" contained
syntax match kbArrow "=>"
syntax match kbAnd "&"
syntax match kbContext ":\ze[^=]"
syntax match kbNegation "-\ze\s*\w"
syntax match kbGroup "[(),]"
" The weight stands in parentheses after the conclusion (defined after the
" group's parentheses, so that it wins there).
syntax match kbWeight "\%(=>[^(;]*\)\@<=([^);]*)" contains=kbNumber
syntax match kbName "\<[0-9A-Za-z][0-9A-Za-z ]*[0-9A-Za-z]\>\|\<[0-9A-Za-z]\>"

highlight default link kbComment Comment
highlight default link kbText String
highlight default link kbTextStart Operator
highlight default link kbInterval Number
highlight default link kbNumber Number
highlight default link kbWeight Number
highlight default link kbArrow Operator
highlight default link kbAnd Operator
highlight default link kbContext Operator
highlight default link kbNegation Special
highlight default link kbGroup Delimiter
highlight default link kbName Identifier

let b:current_syntax = 'kb'
