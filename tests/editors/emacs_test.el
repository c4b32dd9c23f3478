;;; emacs_test.el --- kb-mode and eglot with kbc-lsp, in emacs --batch  -*- lexical-binding: t -*-

;; Loaded after kb-mode.el, with kbc-lsp on the path and KBC_SOURCE and
;; KBC_NEW naming a source with an error and a file not yet made.  Exits
;; 0 when every check passes, else 1 after printing the failed ones.

(require 'eglot)
(defvar kb-test-failures nil)
(defun kb-test-check (what expected actual)
  (unless (equal expected actual)
    (push (format "%s: expected %S, got %S" what expected actual) kb-test-failures)))

;; A new file is written with the platform's line ends, LF.
(find-file (getenv "KBC_NEW"))
(kb-test-check "mode of a new file" 'kb-mode major-mode)
(insert "<-10,10>\nA\n")
(save-buffer)
(kb-test-check "new file's bytes" "<-10,10>\nA\n"
               (with-temp-buffer (set-buffer-multibyte nil)
                                 (insert-file-contents-literally (getenv "KBC_NEW")) (buffer-string)))
(kill-buffer)

;; eglot gets the diagnostic of the error at its line.
(add-to-list 'eglot-server-programs '(kb-mode "kbc-lsp"))
(find-file (getenv "KBC_SOURCE"))
(kb-test-check "compile command" "kbc source.kb" compile-command)
;; Without a command loop, eglot-ensure would wait for a command: the
;; server is started at once, and flymake asked for its diagnostics.
(apply #'eglot (eglot--guess-contact))
(let ((deadline (+ (float-time) 30)) diagnostics)
  (while (and (null (setq diagnostics (flymake-diagnostics))) (< (float-time) deadline))
    (flymake-start)
    (accept-process-output nil 0.1))
  (kb-test-check "diagnostics" 1 (length diagnostics))
  (when diagnostics
    (let ((d (car diagnostics)))
      (kb-test-check "diagnostic line" 4 (line-number-at-pos (flymake-diagnostic-beg d)))
      ;; eglot puts the diagnostic's source before its message.
      (kb-test-check "diagnostic text" "kbc: Vyrok C nebyl deklarovan" (flymake-diagnostic-text d))
      (kb-test-check "diagnostic type" 'eglot-error (flymake-diagnostic-type d)))))
;; Completion of "Bo" on a new line above the error: the one name
;; declared above that begins so, not the line's own "Bo" (with which
;; Emacs would say "Complete, but not unique" and complete nothing).
(goto-char (point-min))
(forward-line 2)
(insert "Bolest\nBo\n")
(backward-char 1)
(eglot--signal-textDocument/didChange)
(completion-at-point)
(kb-test-check "completion" "Bolest" (buffer-substring (line-beginning-position) (point)))
(ignore-errors (eglot-shutdown (eglot-current-server)))
(dolist (failure (reverse kb-test-failures)) (message "%s" failure))
(kill-emacs (if kb-test-failures 1 0))
;;; emacs_test.el ends here
