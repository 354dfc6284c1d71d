// The sign-in screen's state and actions. The decisions are the pure functions of steps.ts and
// after-link.ts; this hook runs them against the server and the address.
import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../api/catalogue.ts';
import type { LinkAbout, LinkResult } from '../api/types.ts';
import { notice } from '../ui/notice.ts';
import { SIGN_IN_PATH, dropFragment, firstPiece, replaceAddress } from './address.ts';
import { afterLink } from './after-link.ts';
import { setAskName, takeAfterSignIn } from './after-sign-in.ts';
import { useSession } from './session-context.ts';
import {
  EMPTY_FORM,
  firstEmail,
  firstStep,
  formForStep,
  messageOf,
  openingFailure,
  openingPlan,
  readAddressParams,
  submitPlan,
  type AddressParams,
  type Form,
  type Step,
} from './steps.ts';
import { useServerCheck } from './use-server-check.ts';

export function useSignInFlow() {
  const session = useSession();
  const { address, check } = useServerCheck();
  const [params] = useState<AddressParams>(() => readAddressParams(location.search, location.hash));
  const [step, setStep] = useState<Step>(() => firstStep(params));
  const [form, setForm] = useState<Form>(() => ({ ...EMPTY_FORM, email: firstEmail(params), error: params.oauthError }));
  const [busy, setBusy] = useState(false);
  const [openError, setOpenError] = useState<string | null>(null);
  const [invite, setInvite] = useState<LinkAbout['invite']>(null);
  const [confirmed, setConfirmed] = useState<LinkResult | null>(null);
  const codeInput = useRef<HTMLInputElement>(null);
  const formRef = useRef(form);
  formRef.current = form;
  const busyRef = useRef(false);
  const stepRef = useRef(step);
  stepRef.current = step;

  const ok = check.state === 'ok';
  const sendsEmail = check.state === 'ok' && check.sendsEmail;

  const edit = useCallback((fields: Partial<Form>) => setForm((f) => ({ ...f, ...fields })), []);
  const fail = useCallback((error: unknown) => setForm((f) => ({ ...f, error: messageOf(error) })), []);

  const go = useCallback((to: Step) => {
    // The confirmed card keeps its link address, so a signed-in person still sees it.
    if (location.search !== '' && to !== 'confirmed') replaceAddress(SIGN_IN_PATH);
    setForm((f) => formForStep(f, to));
    setStep(to);
  }, []);

  const setBusyBoth = (on: boolean) => {
    busyRef.current = on;
    setBusy(on);
  };

  const finishLink = useCallback(
    (result: LinkResult) => {
      const next = afterLink(result);
      if (next.confirmed) {
        setConfirmed(result);
        go('confirmed');
        return;
      }
      if (next.notice) notice({ title: next.notice.title, detail: next.notice.detail });
      // The sign-in state may already have moved the address (to a remembered one); leave it there.
      if (firstPiece(location.pathname) === 'sign-in') replaceAddress(takeAfterSignIn() ?? '/');
    },
    [go],
  );

  // The OAuth fragment leaves the address at once; its code waits for the server check.
  useEffect(() => {
    if (params.dropFragment) dropFragment();
  }, [params]);

  const opened = useRef(false);
  useEffect(() => {
    if (!ok || opened.current) return;
    opened.current = true;
    if (params.oauthCode) {
      setBusyBoth(true);
      session.redeemOAuth(params.oauthCode).then(
        () => setBusyBoth(false),
        (error: unknown) => {
          setBusyBoth(false);
          fail(error);
        },
      );
    }
    const plan = openingPlan(params);
    if (plan.kind === 'open-link') {
      session.openLink(plan.token, null).then(finishLink, (error: unknown) => {
        const outcome = openingFailure(error, 'link');
        if ('step' in outcome) go(outcome.step);
        else setOpenError(outcome.message);
      });
    } else if (plan.kind === 'spent') {
      go('spent');
    } else if (plan.kind === 'about-invite') {
      api.linkAbout(plan.token).then(
        (about) => {
          edit({ email: about.email });
          setInvite(about.invite);
          go(about.invite ? 'invite' : 'spent');
        },
        (error: unknown) => {
          const outcome = openingFailure(error, 'invite');
          if ('step' in outcome) go(outcome.step);
          else setOpenError(outcome.message);
        },
      );
    }
  }, [ok, params, session, finishLink, go, edit, fail]);

  const submit = useCallback(async () => {
    if (busyRef.current || !ok) return;
    const current = formRef.current;
    const plan = submitPlan(stepRef.current, current, { sendsEmail, inviteToken: params.invite });
    if (plan.kind === 'invalid-email') {
      edit({ error: plan.message });
      return;
    }
    if (plan.kind === 'go-password') {
      go('password');
      return;
    }
    if (plan.kind === 'none') return;
    setBusyBoth(true);
    edit({ error: null });
    try {
      switch (plan.kind) {
        case 'send-email':
          await api.continueWithEmail(plan.email);
          edit({ email: plan.email });
          go('sent');
          break;
        case 'code':
          try {
            finishLink(await session.signInWithCode(plan.email, plan.code));
          } catch (error) {
            edit({ code: '', error: messageOf(error) });
            requestAnimationFrame(() => codeInput.current?.focus());
          }
          break;
        case 'sign-in':
          await session.signIn(plan.email, plan.password);
          break;
        case 'join':
          setAskName(true);
          await session.joinFromInvite(plan.invite_token, plan.email, plan.display_name);
          replaceAddress(SIGN_IN_PATH);
          break;
        case 'sign-up':
          if (plan.askName) setAskName(true);
          await session.signUp({
            email: plan.email,
            password: plan.password,
            display_name: plan.display_name,
            workspace_name: null,
            invite_token: plan.invite_token,
          });
          replaceAddress(SIGN_IN_PATH);
          break;
      }
    } catch (error) {
      fail(error);
    } finally {
      setBusyBoth(false);
    }
  }, [ok, sendsEmail, params, session, edit, go, fail, finishLink]);

  const sendAgain = useCallback(async () => {
    if (busyRef.current) return;
    setBusyBoth(true);
    try {
      await api.continueWithEmail(formRef.current.email.trim());
      setForm((f) => ({ ...f, code: '', error: null, sentAgain: true }));
    } catch (error) {
      fail(error);
    } finally {
      setBusyBoth(false);
    }
  }, [fail]);

  /** The code submits itself on the next frame once the sixth digit is in. */
  const setCode = useCallback(
    (code: string) => {
      const had = formRef.current.code.length;
      edit({ code });
      if (code.length === 6 && had < 6 && !busyRef.current) {
        formRef.current = { ...formRef.current, code };
        requestAnimationFrame(() => void submit());
      }
    },
    [edit, submit],
  );

  const leaveConfirmed = useCallback(
    async (target: string) => {
      replaceAddress(target);
      await session.refresh();
    },
    [session],
  );

  return {
    address,
    check,
    params,
    step,
    form,
    busy,
    openError,
    invite,
    confirmed,
    codeInput,
    sendsEmail,
    edit,
    go,
    submit,
    sendAgain,
    setCode,
    leaveConfirmed,
    clearError: () => edit({ error: null }),
  };
}

export type SignInFlow = ReturnType<typeof useSignInFlow>;
