;;; emacs_format_test.el --- kbc-lsp told the buffer's format by kb-mode, in emacs --batch  -*- lexical-binding: t -*-

;; Loaded after kb-mode.el, with kbc-lsp on the path and KBC_WORK naming
;; the folder of format_sources.sh's files.  Each diagnostic is kbc's, on
;; the line where Emacs shows kbc's line; a rename in the file with a lone
;; CR edits the names meant.  Exits 0 when every check passes, else 1
;; after printing the failed ones.

(require 'eglot)
(defvar kb-test-failures nil)
(defun kb-test-check (what expected actual)
  (unless (equal expected actual)
    (push (format "%s: expected %S, got %S" what expected actual) kb-test-failures)))

(defun kb-test-file (name)
  (expand-file-name name (getenv "KBC_WORK")))

(defun kb-test-wait (predicate)
  "Ask flymake for diagnostics until PREDICATE holds of them, for 30 s at most."
  (let ((deadline (+ (float-time) 30)))
    (while (and (not (funcall predicate (flymake-diagnostics))) (< (float-time) deadline))
      (flymake-start)
      (accept-process-output nil 0.1))))

(defun kb-test-diagnostic-line (text line)
  "The line of the diagnostic TEXT, once it stands on LINE (or after 30 s)."
  (let (found)
    (kb-test-wait (lambda (diagnostics)
                    (setq found nil)
                    (dolist (d diagnostics)
                      (when (equal (flymake-diagnostic-text d) text)
                        (setq found (line-number-at-pos (flymake-diagnostic-beg d)))))
                    (equal found line)))
    found))

(defun kb-test-errors ()
  (seq-count (lambda (d) (eq (flymake-diagnostic-type d) 'eglot-error)) (flymake-diagnostics)))

(add-to-list 'eglot-server-programs '(kb-mode "kbc-lsp"))

;; A lone CR: Emacs (DOS line ends) shows "A" and a CR as line 2, kbc's
;; line 5 as line 4.
(find-file (kb-test-file "lonecr.kb"))
(apply #'eglot (eglot--guess-contact))
(kb-test-check "lone CR: line ends" 1 (coding-system-eol-type buffer-file-coding-system))
(kb-test-check "lone CR: diagnostic line" 4 (kb-test-diagnostic-line "kbc: Vyrok C nebyl deklarovan" 4))
(goto-char (point-min))
(forward-line 3)
(insert "C\n")
;; eglot sends a change from an idle timer, which --batch never runs.
(eglot--signal-textDocument/didChange)
(kb-test-wait (lambda (_) (= (kb-test-errors) 0)))
(kb-test-check "lone CR: error cleared" 0 (kb-test-errors))
(goto-char (point-min))
(forward-line 1)
(condition-case failure
    (eglot-rename "Z")
  (error (kb-test-check "lone CR: rename" nil (error-message-string failure))))
(kb-test-check "lone CR: renamed text" "<-10,10>\nZ\r\nB\nC\nZ => C (3)\n"
               (buffer-substring-no-properties (point-min) (point-max)))
(save-buffer)

;; cp1250: kbc's error on line 7, not a false one on the group line.
(let ((coding-system-for-read 'cp1250))
  (find-file (kb-test-file "cp1250.kb")))
(kb-test-check "cp1250: managed" t (and (eglot-current-server) eglot--managed-mode t))
(kb-test-check "cp1250: diagnostic line" 7 (kb-test-diagnostic-line "kbc: Vyrok CHRIPKA nebyl deklarovan" 7))
(kb-test-check "cp1250: kbc's error alone" 1 (length (flymake-diagnostics)))

;; A byte-order mark: kbc fails on line 1, and so does the buffer.
(find-file (kb-test-file "bom.kb"))
(kb-test-check "byte-order mark: coding" 'utf-8-with-signature (coding-system-base buffer-file-coding-system))
(kb-test-check "byte-order mark: diagnostic line" 1
               (kb-test-diagnostic-line (concat "kbc: Neznamy znak ve jmenu vyroku" (string #xfeff)) 1))
(kb-test-check "byte-order mark: kbc's error alone" 1 (length (flymake-diagnostics)))

(ignore-errors (eglot-shutdown (eglot-current-server)))
(dolist (failure (reverse kb-test-failures)) (message "%s" failure))
(kill-emacs (if kb-test-failures 1 0))
;;; emacs_format_test.el ends here
